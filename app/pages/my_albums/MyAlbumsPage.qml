import QtQuick
import Lumo

// The album tab: the header with the album count and the create button, then
// the first of: a spinner while the empty list loads, the error view while it
// is empty after a failure, the empty view, or the album cards, which a pull
// refreshes. A failure over a shown list leaves it as it is.
Item {
    id: page
    objectName: "myAlbumsPage"

    property AppContainer container: null
    // The controller comes from the container; a test may hand in its own.
    property MyAlbumsController controller: ownController
    readonly property int view: controller.view

    MyAlbumsController {
        id: ownController
        container: page.container
    }

    // The list is fetched once the page has drawn its first frame.
    Component.onCompleted: Qt.callLater(() => page.controller.start()) // qmllint disable type

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    Item {
        id: header
        objectName: "myAlbumsHeader"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 80

        IconButton {
            id: menuButton
            objectName: "myAlbumsMenuButton"
            anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
            code: Icons.chevronLeft
            iconSize: 24
            color: Theme.onSurface
            onClicked: page.controller.openMenu()
        }

        Column {
            anchors {
                left: menuButton.right; leftMargin: 4
                right: createButton.left; rightMargin: 12
                verticalCenter: parent.verticalCenter
            }
            spacing: 2

            AppText {
                width: parent.width
                text: "내 앨범"
                color: Theme.onSurface
                font: Theme.withWeight(Theme.headlineSmall, Font.Bold)
                elide: Text.ElideRight
            }
            AppText {
                objectName: "myAlbumsCount"
                width: parent.width
                text: page.controller.countText
                color: Theme.muted
                font: Theme.bodyMedium
            }
        }

        // A soft shadow of the button in its own colour, 4 pixels down
        // (tools/shadows).
        Shadow {
            anchors.fill: createButton
            margin: 13
            offsetY: 4
            source: "qrc:/assets/images/create-album-button-shadow.png"
        }

        Rectangle {
            id: createButton
            objectName: "myAlbumsCreateButton"
            // Left of the shell's background-mode button, which floats over
            // every tab's top right corner.
            anchors { right: parent.right; rightMargin: 64; verticalCenter: parent.verticalCenter }
            width: 44
            height: 44
            radius: 22
            color: Theme.primary
            Accessible.role: Accessible.Button
            Accessible.name: "앨범 만들기"

            Icon {
                anchors.centerIn: parent
                code: Icons.plus
                size: 20
                color: "white"
            }

            MouseArea {
                anchors.fill: parent
                onClicked: page.controller.createAlbum()
            }
        }
    }

    Rectangle {
        id: divider
        anchors { left: parent.left; right: parent.right; top: header.bottom }
        height: 1
        color: Theme.divider
    }

    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: divider.bottom; bottom: parent.bottom }
        clip: true

        Spinner {
            objectName: "myAlbumsSpinner"
            anchors.centerIn: parent
            visible: page.view === MyAlbumsController.Spinner
        }

        Column {
            objectName: "myAlbumsError"
            anchors.centerIn: parent
            width: parent.width - 64
            spacing: 16
            visible: page.view === MyAlbumsController.Error

            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                code: Icons.alertCircle
                size: 48
                color: Theme.error
            }
            AppText {
                width: parent.width
                text: page.controller.errorMessage
                color: Theme.muted
                font: Theme.bodyMedium
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            RaisedButton {
                objectName: "myAlbumsRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "다시 시도"
                onClicked: page.controller.refresh()
            }
        }

        EmptyState {
            objectName: "myAlbumsEmpty"
            anchors.fill: parent
            visible: page.view === MyAlbumsController.Empty
            icon: Icons.disc3
            title: "아직 앨범이 없습니다"
            subtitle: "원하는 곡들을 모아\n나만의 앨범을 만들어보세요"
            actionLabel: "첫 앨범 만들기"
            action: () => page.controller.createAlbum()
        }

        PullToRefreshList {
            id: list
            objectName: "myAlbumsList"
            anchors.fill: parent
            visible: page.view === MyAlbumsController.List
            model: page.controller.albums
            topMargin: 16
            bottomMargin: 16
            spacing: 12
            refreshing: page.controller.refreshing
            onRefresh: page.controller.refresh()

            delegate: Rectangle {
                id: card
                required property albumListItem modelData

                objectName: "albumCard"
                x: 16
                width: ListView.view.width - 32
                height: 88
                radius: 16
                color: Theme.surfaceContainer
                border.width: 1
                border.color: Theme.divider

                AlbumCover {
                    id: thumbnail
                    objectName: "albumThumbnail"
                    anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                    width: 64
                    height: 64
                    radius: 12
                    imageUrl: card.modelData.thumbnailUrl
                    gradient: true
                    iconSize: 28
                    iconColor: Qt.rgba(1, 1, 1, 0.6)
                }

                Column {
                    anchors {
                        left: thumbnail.right; leftMargin: 16
                        right: chevron.left; rightMargin: 8
                        verticalCenter: parent.verticalCenter
                    }
                    spacing: 4

                    AppText {
                        objectName: "albumCardName"
                        width: parent.width
                        text: card.modelData.albumName
                        color: Theme.onSurface
                        font: Theme.withWeight(Theme.bodyLarge, Font.Bold)
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    AppText {
                        objectName: "albumCardCount"
                        text: card.modelData.countText
                        color: Theme.muted
                        font: Theme.bodyMedium
                    }
                }

                Icon {
                    id: chevron
                    anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                    code: Icons.chevronRight
                    size: 20
                    color: Theme.muted
                    opacity: 0.5
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: page.controller.openAlbum(card.modelData.albumId)
                }
            }
        }
    }
}
