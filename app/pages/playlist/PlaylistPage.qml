import QtQuick
import QtQuick.Controls
import Lumo

// The queue screen: where playback stands in the queue, and one row per
// queued song. The rows come from the engine's queue model, which changes by
// rows, so a swipe or the scroll position survives every other change; what
// a tap, the current row's button or a swipe does is the controller's.
Item {
    id: page
    objectName: "playlistPage"

    property AppContainer container: null
    // The controller comes from the container; a test may hand in its own.
    property PlaylistPageController controller: ownController
    readonly property PlaybackStateModel playback: controller ? controller.playback : null
    readonly property bool isPlaying: playback ? playback.isPlaying : false

    PlaylistPageController {
        id: ownController
        container: page.container
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    Column {
        id: top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 12

        Row {
            spacing: 4
            IconButton {
                objectName: "backButton"
                code: Icons.arrowLeft
                toolTip: "플레이어로 돌아가기"
                onClicked: page.controller.goBack()
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: "재생목록"
                color: Theme.onSurface
                font: Theme.withWeight(Theme.headlineSmall, Font.Bold)
            }
        }

        AppText {
            text: "현재 재생 중인 플레이리스트입니다."
            color: Theme.muted
            font: Theme.bodyMedium
        }

        Rectangle {
            objectName: "summaryCard"
            width: parent.width
            height: summary.implicitHeight + 32
            radius: 16
            color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12)

            Column {
                id: summary
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 16
                spacing: 10

                AppText {
                    objectName: "lumolistName"
                    visible: text.length > 0
                    width: parent.width
                    text: page.playback ? page.playback.currentLumolistName : ""
                    color: Theme.onSurface
                    font: Theme.withWeight(Theme.titleMedium, Font.Bold)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }

                Item {
                    width: parent.width
                    height: Math.max(stateRow.implicitHeight, positionText.implicitHeight)

                    Row {
                        id: stateRow
                        spacing: 6
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            code: page.isPlaying ? Icons.disc : Icons.pause
                            size: 18
                            color: Theme.primary
                        }
                        AppText {
                            objectName: "playStateText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: page.isPlaying ? "재생 중" : "일시정지"
                            color: Theme.primary
                            font: Theme.labelLarge
                        }
                    }

                    AppText {
                        id: positionText
                        objectName: "positionText"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: page.controller ? page.controller.positionText : ""
                        color: Theme.onSurfaceVariant
                        font: Theme.labelLarge
                    }
                }

                Rectangle {
                    objectName: "queueProgress"
                    width: parent.width
                    height: 6
                    radius: 3
                    color: Theme.surfaceContainerHigh
                    Rectangle {
                        width: parent.width * (page.controller ? page.controller.progressValue : 0)
                        height: parent.height
                        radius: 3
                        color: Theme.primary
                    }
                }
            }
        }
    }

    ListView {
        id: list
        objectName: "queueList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: top.bottom
        anchors.bottom: parent.bottom
        anchors.topMargin: 12
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        clip: true
        spacing: 8
        model: page.playback ? page.playback.queue : null

        delegate: SwipeDelegate {
            id: row

            required property int index
            required property string title
            required property string artist
            required property string coverUrl
            required property string duration
            required property bool isCurrent
            readonly property bool playingHere: isCurrent && page.isPlaying

            objectName: "queueRow" + index
            width: ListView.view.width
            height: 80
            padding: 0

            onClicked: page.controller.playRow(index)
            swipe.onCompleted: page.controller.removeRow(index)
            SwipeFlick { delegate: row }
            SwipeItemsOwner { delegate: row }

            background: Rectangle {
                radius: 16
                color: row.isCurrent ? Theme.surfaceContainerHigh : Theme.pageBackground
                border.width: row.isCurrent ? 1 : 0
                border.color: Theme.divider
            }

            // The red under the row shows only where the row has slid off
            // it, and under the rounded corners of the row's trailing edge:
            // a whole red card under a row at rest would show through the
            // row's antialiased corners.
            swipe.right: Item {
                width: row.width
                height: row.height
                anchors.right: parent.right

                Item {
                    objectName: "swipeBackdrop"
                    anchors.right: parent.right
                    width: Math.min(parent.width, -row.swipe.position * row.width + 16)
                    height: parent.height
                    visible: row.swipe.position < 0
                    clip: true

                    Rectangle {
                        anchors.right: parent.right
                        width: row.width
                        height: row.height
                        radius: 16
                        color: Theme.red
                        Icon {
                            anchors.right: parent.right
                            anchors.rightMargin: 24
                            anchors.verticalCenter: parent.verticalCenter
                            code: Icons.trash2
                            color: "white"
                        }
                    }
                }
            }

            contentItem: Item { // qmllint disable deferred-property-id
                Item {
                    id: thumb
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: 56
                    height: 56

                    ImageWithFallback {
                        anchors.fill: parent
                        imageUrl: row.coverUrl
                        borderRadius: 12
                        opacity: row.playingHere ? 0.6 : 1
                    }
                    Rectangle {
                        visible: row.isCurrent
                        anchors.fill: parent
                        radius: 12
                        color: Qt.rgba(0, 0, 0, 0.4)
                    }
                    // A new current row, or playing again, starts the bars at phase 0.
                    Loader {
                        objectName: "equalizer"
                        anchors.centerIn: parent
                        active: row.playingHere
                        sourceComponent: EqualizerBars {}
                    }
                    Icon {
                        visible: row.isCurrent && !page.isPlaying
                        anchors.centerIn: parent
                        code: Icons.play
                        color: "white"
                    }
                }

                Column {
                    anchors.left: thumb.right
                    anchors.leftMargin: 12
                    anchors.right: actions.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    AppText {
                        width: parent.width
                        text: row.title
                        color: row.isCurrent ? Theme.primary : Theme.onSurface
                        font: Theme.withWeight(Theme.bodyLarge, Font.Bold)
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Row {
                        width: parent.width
                        spacing: 4
                        AppText {
                            width: Math.min(implicitWidth, parent.width - dot.width - time.width - 8)
                            text: row.artist
                            color: Theme.muted
                            font: Theme.bodySmall
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        AppText { id: dot; text: "•"; color: Theme.muted; font: Theme.bodySmall }
                        AppText { id: time; text: row.duration; color: Theme.muted; font: Theme.bodySmall }
                    }
                }

                Row {
                    id: actions
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    IconButton {
                        objectName: "albumButton"
                        code: Icons.folderPlus
                        toolTip: "내 앨범에 추가"
                        color: Theme.onSurfaceVariant
                        onClicked: page.controller.addRowToAlbum(row.index)
                    }
                    IconButton {
                        objectName: "playPauseButton"
                        visible: row.isCurrent
                        code: page.isPlaying ? Icons.pause : Icons.play
                        color: Theme.primary
                        onClicked: page.controller.togglePlay()
                    }
                    AppText {
                        visible: !row.isCurrent
                        width: 48
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignHCenter
                        text: row.index + 1
                        color: Theme.muted
                        font: Theme.labelLarge
                    }
                }
            }
        }
    }
}
