import QtQuick
import Lumo

// The compact now-playing bar: cover, title and artist, the previous, next
// and play-or-pause buttons, and the progress line under them. It shows the
// playback state it is given and only says what was pressed: the screen
// that floats the bar passes the buttons on to the engine and decides what
// a tap on the bar outside the buttons (tapped()) opens. Without a current
// song the bar takes no space.
//
// Each view binds to its own field of the state, so a position tick
// re-evaluates only the progress line.
Item {
    id: bar
    objectName: "miniPlayer"

    property PlaybackStateModel playbackState: null
    readonly property bool hasSong: playbackState !== null && playbackState.hasCurrentSong

    signal tapped()
    signal previousClicked()
    signal nextClicked()
    signal playClicked()

    visible: hasSong
    implicitHeight: hasSong ? card.height : 0

    // A square button of at least 36 x 36 without padding around its icon.
    component BarButton: Item {
        id: button

        property int code: 0
        property real iconSize: 18
        property color color: Theme.onSurface

        signal clicked()

        implicitWidth: Math.max(36, iconSize)
        implicitHeight: Math.max(36, iconSize)
        Accessible.role: Accessible.Button

        Icon {
            anchors.centerIn: parent
            code: button.code
            size: button.iconSize
            color: button.color
            opacity: buttonArea.pressed ? 0.6 : 1
        }

        MouseArea {
            id: buttonArea
            anchors.fill: parent
            onClicked: button.clicked()
        }
    }

    // The card's shadow: a soft shadow of its shape (a Gaussian blur of
    // radius 12 over 25 samples, 15 % black, 2 pixels down), drawn once into
    // a nine-patch picture whose corners and edges stretch with the card
    // (tools/shadows). A shadow on the card itself would put the whole card,
    // progress line included, into one texture, redrawn with the blur at
    // every tick.
    Shadow {
        anchors.fill: card
        margin: 13
        offsetY: 2
        source: "qrc:/assets/images/mini-player-shadow.png"
        border { left: 42; right: 42; top: 42; bottom: 42 }
    }

    // The card is the surface at 95 % laid twice, as a raised shape casts a
    // plain copy of itself under it: drawn once, at the opacity the two
    // make together (1 - 0.05 x 0.05), the window blends its area once a
    // frame instead of twice.
    Rectangle {
        id: card
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16 }
        height: content.implicitHeight + 20
        radius: 16
        color: Qt.rgba(Theme.surface.r, Theme.surface.g, Theme.surface.b, 1 - 0.05 * 0.05)
        border.width: 1
        border.color: Theme.divider

        // Under the buttons: their own areas take their taps.
        MouseArea {
            objectName: "miniPlayerTapArea"
            anchors.fill: parent
            onClicked: bar.tapped()
        }

        Column {
            id: content
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 10 }
            spacing: 8

            Item {
                id: row
                width: parent.width
                height: 44

                ImageWithFallback {
                    id: cover
                    anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                    width: 44
                    height: 44
                    borderRadius: 10
                    fit: Image.PreserveAspectCrop
                    imageUrl: bar.playbackState ? bar.playbackState.currentCoverUrl : ""
                }

                Column {
                    anchors {
                        left: cover.right; leftMargin: 12; right: previousButton.left
                        verticalCenter: parent.verticalCenter
                    }
                    spacing: 2

                    AppText {
                        objectName: "miniPlayerTitle"
                        width: parent.width
                        text: bar.playbackState ? bar.playbackState.currentTitle : ""
                        color: Theme.onSurface
                        font: Theme.withWeight(Theme.bodyMedium, Font.DemiBold)
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }

                    AppText {
                        objectName: "miniPlayerArtist"
                        width: parent.width
                        text: bar.playbackState ? bar.playbackState.currentArtist : ""
                        color: Theme.muted
                        font: Theme.bodySmall
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }

                BarButton {
                    id: previousButton
                    objectName: "miniPlayerPrevious"
                    anchors { right: nextButton.left; verticalCenter: parent.verticalCenter }
                    code: Icons.skipBack
                    Accessible.name: "이전 곡"
                    onClicked: bar.previousClicked()
                }

                BarButton {
                    id: nextButton
                    objectName: "miniPlayerNext"
                    anchors { right: playButton.left; verticalCenter: parent.verticalCenter }
                    code: Icons.skipForward
                    Accessible.name: "다음 곡"
                    onClicked: bar.nextClicked()
                }

                BarButton {
                    id: playButton
                    objectName: "miniPlayerPlay"
                    readonly property bool playing: bar.playbackState !== null && bar.playbackState.isPlaying
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    code: playing ? Icons.pause : Icons.play
                    iconSize: 20
                    color: Theme.primary
                    Accessible.name: playing ? "일시정지" : "재생"
                    onClicked: bar.playClicked()
                }
            }

            Rectangle {
                id: track
                objectName: "miniPlayerProgress"
                // Followed only while the bar is shown: the home tab stays
                // alive behind the others, and a line that moved there would
                // make the window draw a frame every second for what nobody
                // sees. Shown again, the line takes the position at once.
                property real value
                Binding on value {
                    when: bar.visible
                    value: bar.playbackState ? Math.max(0, Math.min(1, bar.playbackState.progress / 100)) : 0
                    restoreMode: Binding.RestoreNone
                }
                width: parent.width
                height: 3
                radius: 2
                color: Theme.surfaceContainer

                // In whole pixels of the track: a tick that moves the line by
                // less than a pixel changes nothing on the screen, so no frame
                // is drawn for it.
                Rectangle {
                    objectName: "miniPlayerProgressFill"
                    width: Math.round(track.width * track.value)
                    height: parent.height
                    radius: 2
                    color: Theme.primary
                }
            }
        }
    }
}
