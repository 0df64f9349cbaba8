import QtQuick
import Lumo

// The lumolist sheet: the cover under a fading header, the description pill,
// the name, the count line with the three header buttons, then one row per
// song. It fills the panel's height. Everything it shows and does is its
// PlaylistSheetActions' (which also closes the sheet when an action says so).
Item {
    id: modal
    objectName: "playlistDetailModal"

    property OverlayRequest overlayRequest: null
    property PlaylistSheetActions actions: null
    // Set by the sheet frame: a pull past the list's top drags the sheet.
    property BottomSheetFrame sheetFrame: null

    // The safe-area insets; a desktop window has none.
    property real topInset: 0
    property real bottomInset: 0

    readonly property color sheetColor: Theme.dark ? Theme.background : Theme.surfaceContainer
    // The pill's text: the accent in the light theme, a light violet in the dark.
    readonly property color pillColor: Theme.dark ? "#C4B5FD" : Theme.primary
    readonly property real headerHeight: Math.max(height * 0.3, 200)

    Rectangle {
        anchors.fill: parent
        color: modal.sheetColor
    }

    Item {
        id: header
        objectName: "playlistHeader"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: modal.headerHeight

        ImageWithFallback {
            objectName: "headerCover"
            anchors.fill: parent
            imageUrl: modal.actions ? modal.actions.coverUrl : ""
            opacity: 0.8
        }

        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 0.5; color: Qt.rgba(modal.sheetColor.r, modal.sheetColor.g, modal.sheetColor.b, 0.4) }
                GradientStop { position: 1; color: modal.sheetColor }
            }
        }
    }

    Rectangle {
        id: closeButton
        objectName: "sheetCloseButton"
        z: 2
        anchors { right: parent.right; top: parent.top; rightMargin: 24; topMargin: modal.topInset + 12 }
        width: 32
        height: 32
        radius: 16
        color: Qt.rgba(0, 0, 0, closeArea.pressed ? 0.6 : 0.4)
        Accessible.role: Accessible.Button
        Accessible.name: "닫기"

        Icon {
            anchors.centerIn: parent
            code: Icons.x
            size: 18
            color: "white"
        }

        MouseArea {
            id: closeArea
            anchors.fill: parent
            onClicked: if (modal.actions) modal.actions.close()
        }
    }

    Column {
        id: info
        anchors {
            left: parent.left; right: parent.right; top: header.bottom
            topMargin: -40; leftMargin: 24; rightMargin: 24
        }
        spacing: 8

        Rectangle {
            objectName: "descriptionPill"
            width: Math.min(pillText.implicitWidth + 20, parent.width)
            height: pillText.implicitHeight + 8
            radius: height / 2
            color: Qt.rgba(modal.pillColor.r, modal.pillColor.g, modal.pillColor.b, 0.15)

            AppText {
                id: pillText
                objectName: "playlistDescription"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.parent.width - 20)
                text: modal.actions ? modal.actions.description : ""
                color: modal.pillColor
                // 10 points, under the type scale's smallest.
                font.family: Theme.fontFamily
                font.pixelSize: 10
                font.bold: true
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        AppText {
            objectName: "playlistTitle"
            width: parent.width
            text: modal.actions ? modal.actions.title : ""
            color: Theme.onSurface
            font: Theme.withWeight(Theme.headlineSmall, Font.Bold)
            wrapMode: Text.Wrap
        }

        Item {
            width: parent.width
            height: 40

            AppText {
                objectName: "playlistCountText"
                anchors { left: parent.left; right: buttons.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                text: modal.actions ? modal.actions.countText : ""
                color: Theme.muted
                font: Theme.bodyMedium
                elide: Text.ElideRight
            }

            Row {
                id: buttons
                anchors.right: parent.right
                spacing: 8

                ActionCircleButton {
                    objectName: "playAllButton"
                    code: Icons.play
                    filled: true
                    toolTip: "재생"
                    onClicked: if (modal.actions) modal.actions.playAll()
                }
                ActionCircleButton {
                    objectName: "addAllToQueueButton"
                    code: Icons.listPlus
                    toolTip: "재생목록에 추가"
                    onClicked: if (modal.actions) modal.actions.addAllToQueue()
                }
                ActionCircleButton {
                    objectName: "addAllToAlbumButton"
                    code: Icons.folderPlus
                    toolTip: "앨범에 추가"
                    onClicked: if (modal.actions) modal.actions.addAllToAlbum()
                }
            }
        }
    }

    ListView {
        id: songList
        objectName: "playlistSongList"
        anchors {
            left: parent.left; right: parent.right; top: info.bottom; bottom: parent.bottom
            topMargin: 24; leftMargin: 24; rightMargin: 24
        }
        clip: true
        spacing: 16
        bottomMargin: modal.bottomInset + 8
        model: modal.actions ? modal.actions.songs : []
        // The list stays put at its top; the pull moves the whole sheet.
        boundsBehavior: Flickable.DragOverBounds
        boundsMovement: Flickable.StopAtBounds
        onVerticalOvershootChanged: {
            if (dragging && modal.sheetFrame)
                modal.sheetFrame.dragTo(-verticalOvershoot)
        }
        onDraggingChanged: {
            if (!dragging && modal.sheetFrame && modal.sheetFrame.dragOffset > 0)
                modal.sheetFrame.endDrag(-verticalVelocity)
        }

        delegate: SongItem {}
    }

    // A round 40 x 40 header button; the filled one is the accent with a white icon.
    component ActionCircleButton: Rectangle {
        id: circle

        property int code: 0
        property bool filled: false
        property string toolTip

        signal clicked()

        width: 40
        height: 40
        radius: 20
        color: filled ? Theme.primary : Theme.surfaceContainerHigh
        border.width: filled ? 0 : 1
        border.color: Theme.divider
        opacity: circleArea.pressed ? 0.7 : 1
        Accessible.role: Accessible.Button
        Accessible.name: toolTip

        Icon {
            anchors.centerIn: parent
            code: circle.code
            size: 20
            color: circle.filled ? "white" : Theme.onSurface
        }

        MouseArea {
            id: circleArea
            anchors.fill: parent
            onClicked: circle.clicked()
        }
    }

    // One song: its cover, title over artist, and the queue and album icons.
    // A tap elsewhere on the row closes the sheet; it does not play the song.
    component SongItem: Item {
        id: row

        required property int index
        required property song modelData

        objectName: "songRow" + index
        width: ListView.view.width
        height: 48

        MouseArea {
            objectName: "songRowArea"
            anchors.fill: parent
            onClicked: if (modal.actions) modal.actions.tapRow(row.index)
        }

        ImageWithFallback {
            id: cover
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            width: 48
            height: 48
            borderRadius: 8
            imageUrl: row.modelData.coverUrl
        }

        Column {
            anchors {
                left: cover.right; right: rowIcons.left; verticalCenter: parent.verticalCenter
                leftMargin: 12; rightMargin: 8
            }
            spacing: 2

            AppText {
                width: parent.width
                text: row.modelData.title
                color: Theme.onSurface
                font: Theme.withWeight(Theme.bodyLarge, Font.Bold)
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            AppText {
                width: parent.width
                text: row.modelData.artist
                color: Theme.muted
                font: Theme.bodySmall
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        Row {
            id: rowIcons
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }

            IconButton {
                objectName: "songQueueButton" + row.index
                code: Icons.listPlus
                iconSize: 22
                color: Theme.onSurfaceVariant
                toolTip: "재생목록에 추가"
                onClicked: if (modal.actions) modal.actions.addSongToQueue(row.index)
            }
            IconButton {
                objectName: "songAlbumButton" + row.index
                code: Icons.folderPlus
                iconSize: 22
                color: Theme.onSurfaceVariant
                toolTip: "앨범에 추가"
                onClicked: if (modal.actions) modal.actions.addSongToAlbum(row.index)
            }
        }
    }
}
