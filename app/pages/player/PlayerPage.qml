import QtQuick
import Lumo

// The desktop now-playing screen, the player tab's first page. Every part
// binds to its own field of the engine's state, so a position tick redraws
// only the progress bar; what the buttons do is the controller's.
Item {
    id: page
    objectName: "playerPage"

    property AppContainer container: null
    // The controller comes from the container; a test may hand in its own.
    property PlayerPageController controller: ownController
    readonly property PlaybackStateModel playback: controller ? controller.playback : null

    // The header's second colour and the art buttons' ring: the theme has no
    // role for them. Everything else is the theme's.
    readonly property color accentCyan: "#22D3EE"
    readonly property color accentIndigo: "#818CF8"

    // The round buttons on the art square; on: primary fill with an indigo ring.
    component ArtButton: Rectangle {
        id: artButton
        property int code: 0
        property bool on: false
        signal clicked()
        radius: width / 2
        color: on ? Theme.primary : Qt.rgba(0, 0, 0, 0.5)
        border.color: on ? page.accentIndigo : "transparent"
        border.width: on ? 1 : 0
        Accessible.role: Accessible.Button
        Icon { anchors.centerIn: parent; code: artButton.code; size: artButton.width / 2; color: Theme.onPrimary }
        MouseArea { anchors.fill: parent; onClicked: artButton.clicked() }
    }

    PlayerPageController {
        id: ownController
        container: page.container
    }

    // Near-black to black, or near-white to white.
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.dark ? Theme.background : Theme.surfaceContainer }
            GradientStop { position: 1; color: Theme.surface }
        }
    }

    // Without a song: a spinner while it loads, else the error.
    Column {
        objectName: "noSongView"
        visible: page.playback && !page.playback.hasCurrentSong
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 16

        Spinner {
            objectName: "loadingSpinner"
            visible: page.playback && page.playback.errorMessage.length === 0
            anchors.horizontalCenter: parent.horizontalCenter
        }

        Icon {
            objectName: "errorIcon"
            visible: page.playback && page.playback.errorMessage.length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            code: Icons.wifiOff
            size: 48
            color: Theme.error
        }

        AppText {
            objectName: "errorText"
            visible: page.playback && page.playback.errorMessage.length > 0
            width: parent.width
            text: page.playback ? page.playback.errorMessage : ""
            color: Theme.onSurface
            font: Theme.bodyMedium
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    Column {
        id: content
        objectName: "songView"
        visible: page.playback && page.playback.hasCurrentSong
        anchors { fill: parent; leftMargin: 24; rightMargin: 24; topMargin: 16; bottomMargin: 16 }
        spacing: 16

        // Header
        Item {
            objectName: "playerHeader"
            width: content.width
            height: Math.max(headerText.implicitHeight, 40)

            Column {
                id: headerText
                anchors { left: parent.left; right: headerButtons.left; rightMargin: 8 }

                // One line of two colours: the first part ends in its
                // space, which is the gap.
                Row {
                    AppText {
                        id: nowPlaying
                        objectName: "nowPlayingText"
                        text: "NOW PLAYING with "
                        color: Theme.primary
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                        font.weight: Font.Bold
                        font.letterSpacing: 1.2
                    }
                    AppText {
                        objectName: "lumoMusicText"
                        text: "LUMO MUSIC"
                        color: page.accentCyan
                        font: nowPlaying.font
                    }
                }

                AppText {
                    objectName: "storeTitle"
                    width: parent.width
                    text: (page.controller.storeName.length > 0 ? page.controller.storeName : "매장") + "의 음악"
                    color: Theme.onSurface
                    font: Theme.withWeight(Theme.titleLarge, Font.Bold)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }

            Row {
                id: headerButtons
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                spacing: 0

                IconButton {
                    id: backgroundButton
                    objectName: "backgroundSettingsButton"
                    code: Icons.image
                    iconSize: 20
                    toolTip: "배경 이미지 설정"
                    onClicked: page.controller.openBackgroundSettings()
                }

                // Room for the shell's background-mode button above it.
                Item { width: 48; height: 1 }
            }
        }

        // The art square: the smaller of the free width and height. Under
        // it: a gap, the song information, a gap and the playback block.
        Item {
            id: artArea
            objectName: "artArea"
            width: content.width
            height: Math.max(0, content.height - y - songInfo.height - playbackBlock.height - 2 * content.spacing)

            readonly property real side: Math.min(Math.max(Math.min(width, height), 200), 720)

            Item {
                id: square
                objectName: "artSquare"
                anchors.centerIn: parent
                width: artArea.side
                height: artArea.side

                // The cover, its shadow and its border fade out together
                // when the lyrics come in. They are drawn once into one
                // layer, wide enough for the shadow, and kept there: the
                // frames of the progress and the clock each draw one
                // picture instead of the shadow, the masked image and the
                // border again. The layer is drawn again only when the
                // cover, its size or the theme changes.
                Item {
                    id: cover
                    objectName: "coverLayer"
                    readonly property int shadowMargin: 40
                    anchors { fill: parent; margins: -shadowMargin }
                    visible: opacity > 0
                    opacity: page.controller.showLyrics ? 0 : 1
                    Behavior on opacity { NumberAnimation { duration: 300 } }
                    layer.enabled: true

                    Item {
                        anchors { fill: parent; margins: cover.shadowMargin }

                        // A soft shadow of the rounded square, 8 pixels
                        // down, darker in the dark theme (tools/shadows);
                        // over it, as the blurred square drew itself, a
                        // plain black copy of the square, which shows in the
                        // cover's antialiased edge.
                        Shadow {
                            anchors.fill: parent
                            margin: 25
                            offsetY: 8
                            source: Theme.dark ? "qrc:/assets/images/player-cover-shadow-dark.png"
                                               : "qrc:/assets/images/player-cover-shadow-light.png"
                            border { left: 74; right: 74; top: 74; bottom: 74 }
                        }

                        Rectangle {
                            anchors.fill: parent
                            radius: 24
                            color: "black"
                        }

                        ImageWithFallback {
                            objectName: "coverImage"
                            anchors.fill: parent
                            imageUrl: page.playback ? page.playback.currentCoverUrl : ""
                            borderRadius: 24
                            fit: Image.PreserveAspectCrop
                        }

                        // Above the image: under it the cover would hide it.
                        Rectangle {
                            objectName: "coverBorder"
                            anchors.fill: parent
                            radius: 24
                            color: "transparent"
                            border.width: 1
                            border.color: Theme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.08)
                        }
                    }
                }

                Item {
                    id: lyricsArea
                    objectName: "lyricsArea"
                    anchors.fill: parent
                    visible: opacity > 0
                    opacity: page.controller.showLyrics ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 300 } }

                    Rectangle {
                        visible: page.playback && page.playback.isLoadingLyrics
                        anchors.fill: parent
                        radius: 24
                        color: Qt.rgba(0, 0, 0, 0.85)
                        Spinner { anchors.centerIn: parent; color: "white" }
                    }

                    LyricsView {
                        visible: page.playback && !page.playback.isLoadingLyrics
                                 && page.playback.lyricsError.length === 0
                        side: artArea.side
                        lyrics: page.playback ? page.playback.currentLyrics : ""
                    }

                    Rectangle {
                        visible: page.playback && !page.playback.isLoadingLyrics
                                 && page.playback.lyricsError.length > 0
                        anchors.fill: parent
                        radius: 24
                        color: Qt.rgba(0, 0, 0, 0.85)

                        Column {
                            anchors.centerIn: parent
                            width: parent.width - 48
                            spacing: 8
                            Icon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                code: Icons.alertCircle
                                size: 32
                                color: Qt.rgba(1, 1, 1, 0.5)
                            }
                            AppText {
                                width: parent.width
                                text: page.playback ? page.playback.lyricsError : ""
                                color: Qt.rgba(1, 1, 1, 0.5)
                                font: Theme.bodyMedium
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignHCenter
                            }
                        }
                    }
                }

                Rectangle {
                    anchors { left: parent.left; top: parent.top; margins: 12 }
                    width: badgeRow.implicitWidth + 16
                    height: badgeRow.implicitHeight + 8
                    radius: height / 2
                    color: Qt.rgba(0, 0, 0, 0.5)

                    Row {
                        id: badgeRow
                        anchors.centerIn: parent
                        spacing: 4
                        Icon { code: Icons.shieldCheck; size: 12; color: "#4ADE80" }
                        AppText {
                            text: "저작권 Free"
                            color: "white"
                            font.family: Theme.fontFamily
                            font.pixelSize: 10
                            font.weight: Font.Bold
                        }
                    }
                }

                Row {
                    anchors { right: parent.right; top: parent.top; margins: 12 }
                    spacing: 8

                    ArtButton {
                        objectName: "likeButton"
                        width: 36
                        height: 36
                        code: Icons.thumbsUp
                        on: page.controller.isLiked
                        onClicked: page.controller.toggleLike()
                    }

                    ArtButton {
                        objectName: "skipButton"
                        width: 36
                        height: 36
                        code: Icons.thumbsDown
                        onClicked: page.controller.skipSong()
                    }
                }

                ArtButton {
                    objectName: "lyricsButton"
                    anchors { right: parent.right; bottom: parent.bottom; margins: 12 }
                    width: 44
                    height: 44
                    code: Icons.alignLeft
                    on: page.controller.showLyrics
                    onClicked: page.controller.toggleLyrics()
                }
            }
        }

        // Song information
        Column {
            id: songInfo
            objectName: "songInfo"
            width: content.width
            spacing: 4

            AppText {
                objectName: "songTitle"
                width: parent.width
                text: page.playback ? page.playback.currentTitle : ""
                color: Theme.onSurface
                font: Theme.withWeight(Theme.headlineSmall, Font.Bold)
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            AppText {
                objectName: "moodText"
                width: parent.width
                text: "현재 무드: " + (page.controller.storeMood.length > 0 ? page.controller.storeMood : "잔잔한")
                color: Theme.muted
                font: Theme.bodyMedium
            }

            Item {
                width: parent.width
                height: Math.max(tagFlow.implicitHeight, queueButton.height)

                // A Flow has one spacing: 4 between lines, and each chip sits
                // in a slot 2 wider, so chips are 6 apart on a line. The flow
                // reaches 2 further right for the last slot's spare 2.
                Flow {
                    id: tagFlow
                    anchors { left: parent.left; right: queueButton.left; rightMargin: 6; verticalCenter: parent.verticalCenter }
                    spacing: 4

                    Repeater {
                        model: page.playback ? page.playback.currentTags : []
                        delegate: Item {
                            id: tagSlot
                            required property string modelData
                            width: chip.width + 2
                            height: chip.height

                            Rectangle {
                                id: chip
                                objectName: "tagChip"
                                width: tagText.implicitWidth + 16
                                height: tagText.implicitHeight + 6
                                radius: height / 2
                                color: Theme.surfaceContainerHigh
                                AppText {
                                    id: tagText
                                    anchors.centerIn: parent
                                    text: tagSlot.modelData
                                    color: Theme.onSurfaceVariant
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 11
                                    font.weight: Font.Medium
                                }
                            }
                        }
                    }
                }

                IconButton {
                    id: queueButton
                    objectName: "queueButton"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    code: Icons.list
                    iconSize: 20
                    toolTip: "재생목록"
                    onClicked: page.controller.openQueue()
                }
            }
        }

        // The progress bar and the controls, closer to each other than
        // to the rest.
        Column {
            id: playbackBlock
            width: content.width
            spacing: 8

            PlaybackProgressBar {
                id: progressBar
                width: parent.width
                playback: page.playback
                controller: page.controller
            }

            Item {
                id: controlsBox
                width: parent.width
                height: controls.implicitHeight

                PlayerControls {
                    id: controls
                    anchors.horizontalCenter: parent.horizontalCenter
                    isPlaying: page.playback ? page.playback.isPlaying : false
                    shuffleMode: page.playback ? page.playback.shuffleMode : false
                    repeatMode: page.playback ? page.playback.repeatMode : 0
                    onPlayPause: page.controller.togglePlay()
                    onNext: page.controller.nextSong()
                    onPrevious: page.controller.prevSong()
                    onShuffle: page.controller.toggleShuffle()
                    onRepeat: page.controller.toggleRepeat()
                }
            }
        }
    }
}
