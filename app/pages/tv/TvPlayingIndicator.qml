import QtQuick
import Lumo

// Five white bars that step every 100 ms while the indicator is drawn, then
// "Now Playing". The heights follow the wall clock through heightsAt(ms), so
// every indicator shows the same phase; its timer goes with it.
Row {
    id: indicator

    // A function from wall-clock milliseconds to the five heights (0.2 to 0.8).
    property var heightsAt: null
    property var heights: [0.4, 0.7, 0.5, 0.8, 0.3]

    spacing: 10

    Item {
        anchors.verticalCenter: parent.verticalCenter
        width: 5 * 4 + 4 * 3
        height: 20 * 0.8

        Repeater {
            model: 5
            Rectangle {
                objectName: "indicatorBar"
                required property int index
                x: index * 7
                y: parent.height - height
                width: 4
                height: 20 * indicator.heights[index]
                radius: 2
                color: Qt.rgba(1, 1, 1, 0.6)
            }
        }
    }

    AppText {
        anchors.verticalCenter: parent.verticalCenter
        text: "Now Playing"
        color: Qt.rgba(1, 1, 1, 0.5)
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.weight: Font.Light
        font.letterSpacing: 1.5
    }

    Timer {
        objectName: "indicatorTimer"
        interval: 100
        repeat: true
        running: indicator.visible && indicator.opacity > 0 && typeof indicator.heightsAt === "function"
        onTriggered: indicator.heights = indicator.heightsAt(Date.now()) // qmllint disable type
    }
}
