import QtQuick

// Four white bars that rise and fall at different speeds, in a dark pill:
// tells the room that music plays while the panel is hidden.
Rectangle {
    id: pill

    implicitWidth: bars.implicitWidth + 44
    implicitHeight: bars.implicitHeight + 28
    radius: 28
    color: Qt.rgba(0, 0, 0, 0.55)
    border.color: Qt.rgba(1, 1, 1, 0.2)
    border.width: 0.5

    Row {
        id: bars
        anchors.centerIn: parent
        spacing: 5

        Repeater {
            model: 4

            Item {
                id: slot
                required property int index
                // 0.25 .. 1.0 of the full height, there and back without end.
                property real level: 0.25

                width: 4
                height: 26

                SequentialAnimation on level {
                    loops: Animation.Infinite
                    running: true
                    NumberAnimation {
                        from: 0.25; to: 1.0
                        duration: 550 + 120 * slot.index
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: [0.42, 0.0, 0.58, 1.0, 1.0, 1.0]
                    }
                    NumberAnimation {
                        from: 1.0; to: 0.25
                        duration: 550 + 120 * slot.index
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: [0.42, 0.0, 0.58, 1.0, 1.0, 1.0]
                    }
                }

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
