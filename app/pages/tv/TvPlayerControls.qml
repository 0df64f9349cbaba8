import QtQuick
import Lumo

// The TV player's bottom panel on a shade to black: the song, the progress
// with its times, and the button row. Every button first restarts the
// page's hide countdown, then acts.
Item {
    id: controls

    property TvPlayerController controller: null
    readonly property PlaybackStateModel playback: controller ? controller.playback : null
    readonly property Item playButton: playButton

    implicitHeight: column.implicitHeight + 2 * 24

    function _act(action) {
        if (!controller)
            return
        controller.interact()
        action()
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.87) }
        }
    }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 48; topMargin: 24 }
        spacing: 16

        Row {
            objectName: "songRow"
            width: parent.width
            spacing: 16

            ImageWithFallback {
                id: cover
                objectName: "tvCover"
                visible: controls.playback !== null && controls.playback.hasCurrentSong
                width: 56
                height: 56
                borderRadius: 8
                imageUrl: controls.playback ? controls.playback.currentCoverUrl : ""
            }

            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - (cover.visible ? 56 + 16 : 0)

                AppText {
                    objectName: "tvSongTitle"
                    width: parent.width
                    text: controls.playback && controls.playback.hasCurrentSong ? controls.playback.currentTitle
                                                                                 : "재생 대기 중"
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }

                AppText {
                    objectName: "tvSongArtist"
                    width: parent.width
                    visible: text.length > 0
                    text: controls.playback ? controls.playback.currentArtist : ""
                    color: Qt.rgba(1, 1, 1, 0.7)
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }

        Item {
            objectName: "progressRow"
            width: parent.width
            height: Math.max(playedText.implicitHeight, 4)

            AppText {
                id: playedText
                objectName: "tvPlayedTime"
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                text: controls.controller ? controls.controller.playedTime : "0:00"
                color: Qt.rgba(1, 1, 1, 0.7)
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }

            Rectangle {
                objectName: "tvProgressTrack"
                anchors { left: playedText.right; right: totalText.left; leftMargin: 8; rightMargin: 8
                          verticalCenter: parent.verticalCenter }
                height: 4
                radius: 2
                color: Qt.rgba(1, 1, 1, 0.24)

                Rectangle {
                    objectName: "tvProgressBar"
                    height: parent.height
                    radius: 2
                    width: parent.width * Math.max(0, Math.min(1, (controls.playback ? controls.playback.progress : 0) / 100))
                    color: Theme.primary
                }
            }

            AppText {
                id: totalText
                objectName: "tvTotalTime"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                text: controls.controller ? controls.controller.totalTime : "0:00"
                color: Qt.rgba(1, 1, 1, 0.7)
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
        }

        Item {
            objectName: "buttonRow"
            width: parent.width
            height: buttons.height

            Row {
                id: buttons
                anchors.horizontalCenter: parent.horizontalCenter

                TvPlayerButton {
                    id: shuffleButton
                    objectName: "tvShuffleButton"
                    anchors.verticalCenter: parent.verticalCenter
                    code: Icons.shuffle
                    iconColor: controls.playback && controls.playback.shuffleMode ? Theme.primary : Qt.rgba(1, 1, 1, 0.54)
                    onSelect: controls._act(() => controls.controller.toggleShuffle())
                }
                Item { width: 32; height: 1 }
                TvPlayerButton {
                    objectName: "tvPrevButton"
                    anchors.verticalCenter: parent.verticalCenter
                    code: Icons.skipBack
                    iconSize: 32
                    padding: 8
                    onSelect: controls._act(() => controls.controller.prevSong())
                }
                Item { width: 24; height: 1 }
                TvFocusable {
                    id: playButton
                    objectName: "tvPlayButton"
                    anchors.verticalCenter: parent.verticalCenter
                    focusScale: 1
                    borderRadius: width / 2
                    Accessible.role: Accessible.Button
                    onSelect: controls._act(() => controls.controller.togglePlay())

                    Rectangle {
                        implicitWidth: 56
                        implicitHeight: 56
                        radius: 28
                        color: Theme.primary

                        Icon {
                            objectName: "tvPlayIcon"
                            anchors.centerIn: parent
                            code: controls.playback && controls.playback.isPlaying ? Icons.pause : Icons.play
                            size: 28
                            color: "white"
                        }

                        MouseArea {
                            anchors.fill: parent
                            onClicked: playButton.select()
                        }
                    }
                }
                Item { width: 24; height: 1 }
                TvPlayerButton {
                    objectName: "tvNextButton"
                    anchors.verticalCenter: parent.verticalCenter
                    code: Icons.skipForward
                    iconSize: 32
                    padding: 8
                    onSelect: controls._act(() => controls.controller.nextSong())
                }
                Item { width: 32; height: 1 }
                TvPlayerButton {
                    objectName: "tvRepeatButton"
                    anchors.verticalCenter: parent.verticalCenter
                    readonly property int mode: controls.playback ? controls.playback.repeatMode : 0
                    // none 0, one 1, all 2
                    code: mode === 1 ? Icons.repeat1 : Icons.repeat
                    iconColor: mode !== 0 ? Theme.primary : Qt.rgba(1, 1, 1, 0.54)
                    onSelect: controls._act(() => controls.controller.toggleRepeat())
                }
            }

            TvPlayerButton {
                objectName: "tvBackgroundButton"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                code: Icons.image
                iconColor: Qt.rgba(1, 1, 1, 0.54)
                onSelect: controls._act(() => controls.controller.openBackgroundSettings())
            }
        }
    }
}
