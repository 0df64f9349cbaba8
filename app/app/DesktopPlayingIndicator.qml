import QtQuick

// Four white bars that rise and fall at different speeds, in a dark pill:
// tells the room that music plays while the panel is hidden.
//
// The bars move in steps, ten a second, from one timer: a running
// NumberAnimation would redraw the whole full-screen window at the display's
// rate for as long as music plays. The caller stops it while it is not seen.
// Over a video the caller steps it on the video's frames (step()): the bars
// then move with frames that are drawn anyway instead of adding ten of their
// own a second; the timer takes over again once no frame has come for a step.
Rectangle {
    id: pill

    // False: the bars stand still and nothing is redrawn.
    property bool running: true
    readonly property bool animating: ticker.running
    // Time the bars have moved, in ms.
    property int _elapsed: 0

    implicitWidth: bars.implicitWidth + 44
    implicitHeight: bars.implicitHeight + 28
    radius: 28
    color: Qt.rgba(0, 0, 0, 0.55)
    border.color: Qt.rgba(1, 1, 1, 0.2)
    border.width: 0.5

    // A step of the caller's: the bars move by the time since the last step.
    function step() {
        if (!ticker.running)
            return
        const now = Date.now()
        pill._elapsed += Math.max(0, Math.min(ticker.interval, now - pill._lastStep))
        pill._lastStep = now
        ticker.restart()
    }

    property double _lastStep: 0

    Timer {
        id: ticker
        interval: 100
        repeat: true
        running: pill.running && pill.visible
        onTriggered: {
            pill._elapsed += interval
            pill._lastStep = Date.now()
        }
    }

    Row {
        id: bars
        anchors.centerIn: parent
        spacing: 5

        Repeater {
            model: 4

            Item {
                id: slot
                required property int index
                // One way takes 550 ms for the first bar, 120 more for each next.
                readonly property int halfPeriod: 550 + 120 * index
                // 0.25 .. 1.0 of the full height, there and back, eased at both ends.
                readonly property real level: {
                    const phase = (pill._elapsed % (2 * halfPeriod)) / halfPeriod
                    const t = phase <= 1 ? phase : 2 - phase
                    return 0.25 + 0.75 * t * t * (3 - 2 * t)
                }

                width: 4
                height: 26

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: 26 * slot.level
                    radius: 2
                    color: Qt.rgba(1, 1, 1, 0.9)
                }
            }
        }
    }
}
