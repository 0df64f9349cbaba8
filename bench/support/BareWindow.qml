import QtQuick

// The baseline of the screen benchmarks: the application's window size, one
// Korean text in the application's font, redrawn redrawHz times a second
// when asked (a one-pixel move, as a progress bar's).
Item {
    id: root
    property real redrawHz: 0
    width: 450
    height: 800

    Rectangle {
        anchors.fill: parent
        color: "#121212"
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: "루모뮤직"
        color: "white"
        font.family: "Noto Sans CJK KR"
        font.pixelSize: 24
    }

    Rectangle {
        id: bar
        y: 700
        height: 4
        width: 0
        color: "white"
    }

    Timer {
        running: root.redrawHz > 0
        repeat: true
        interval: 1000 / Math.max(root.redrawHz, 0.001)
        onTriggered: bar.width = (bar.width + 1) % root.width
    }
}
