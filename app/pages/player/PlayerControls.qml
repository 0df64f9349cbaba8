import QtQuick
import Lumo

// The transport row: shuffle, previous, play or pause, next, repeat. All
// five are always enabled; the engine ignores play or pause while a stream
// loads.
Row {
    id: controls
    objectName: "playerControls"

    property bool isPlaying: false
    property bool shuffleMode: false
    // PlayRepeatMode: none 0, one 1, all 2.
    property int repeatMode: 0

    signal playPause()
    signal next()
    signal previous()
    signal shuffle()
    signal repeat()

    spacing: 8

    component ModeButton: Rectangle {
        id: modeButton
        property int code: 0
        property bool on: false
        signal clicked()

        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        radius: 18
        color: on ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.15) : "transparent"
        Accessible.role: Accessible.Button

        Icon {
            anchors.centerIn: parent
            code: modeButton.code
            size: 20
            color: modeButton.on ? Theme.primary : Qt.rgba(Theme.muted.r, Theme.muted.g, Theme.muted.b, 0.4)
        }

        MouseArea {
            anchors.fill: parent
            onClicked: modeButton.clicked()
        }
    }

    ModeButton {
        objectName: "shuffleButton"
        code: Icons.shuffle
        on: controls.shuffleMode
        onClicked: controls.shuffle()
    }

    IconButton {
        objectName: "previousButton"
        anchors.verticalCenter: parent.verticalCenter
        code: Icons.skipBack
        iconSize: 28
        onClicked: controls.previous()
    }

    Rectangle {
        objectName: "playPauseButton"
        anchors.verticalCenter: parent.verticalCenter
        width: 64
        height: 64
        radius: 32
        color: Theme.primary
        Accessible.role: Accessible.Button

        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: 4
            anchors.bottomMargin: -4
            radius: 32
            color: Qt.rgba(0, 0, 0, 0.25)
        }

        Icon {
            objectName: "playPauseIcon"
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: controls.isPlaying ? 0 : 3
            code: controls.isPlaying ? Icons.pause : Icons.play
            size: 28
            color: "white"
        }

        MouseArea {
            anchors.fill: parent
            onClicked: controls.playPause()
        }
    }

    IconButton {
        objectName: "nextButton"
        anchors.verticalCenter: parent.verticalCenter
        code: Icons.skipForward
        iconSize: 28
        onClicked: controls.next()
    }

    ModeButton {
        objectName: "repeatButton"
        code: controls.repeatMode === 1 ? Icons.repeat1 : Icons.repeat
        on: controls.repeatMode !== 0
        onClicked: controls.repeat()
    }
}
