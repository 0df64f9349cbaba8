import QtQuick

// Four white bars that rise and fall once a second, each a quarter cycle
// behind the one before. The phase starts at 0 when the bars appear and
// grows by 0.2 every 200 ms while they are shown.
Row {
    id: bars

    property real phase: 0

    height: 18
    spacing: 2

    function barHeight(i) {
        return (Math.sin(2 * Math.PI * (phase + 0.25 * i)) + 1) / 2 * 14 + 4
    }

    Timer {
        interval: 200
        repeat: true
        running: bars.visible
        onTriggered: bars.phase += 0.2
    }

    Repeater {
        model: 4
        Rectangle {
            required property int index
            anchors.bottom: parent.bottom
            width: 3
            height: bars.barHeight(index)
            radius: 1.5
            color: "white"
        }
    }
}
