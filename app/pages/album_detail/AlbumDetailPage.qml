import QtQuick
import Lumo

// One album's songs under the album's name, with rename and delete in the
// top bar; a pull loads the album again. A song row only offers its remove
// button: nothing here plays. What the screen shows is the controller's: the
// screen's own album, a spinner while it loads, else "not found" with a retry.
AppScaffold {
    id: page
    objectName: "albumDetailPage"

    property AppContainer container: null
    // The route's path parameter, as it stands in the path.
    property string albumId
    // The controller comes from the container; a test may hand in its own.
    property AlbumDetailController controller: ownController
    readonly property int view: controller.view
    readonly property bool hasAlbum: view === AlbumDetailController.Songs || view === AlbumDetailController.Empty

    title: controller.title

    actions: [
        IconButton {
            objectName: "albumEditButton"
            visible: page.hasAlbum
            code: Icons.pencil
            iconSize: 20
            color: Theme.muted
            toolTip: "앨범 이름 수정"
            onClicked: page.controller.editAlbum()
        },
        IconButton {
            objectName: "albumDeleteButton"
            visible: page.hasAlbum
            code: Icons.trash2
            iconSize: 20
            color: "#EF5350"
            toolTip: "앨범 삭제"
            onClicked: page.controller.deleteAlbum()
        }
    ]

    AlbumDetailController {
        id: ownController
        container: page.container
        albumId: page.albumId
    }

    // The album is loaded once the page has drawn its first frame.
    Component.onCompleted: Qt.callLater(() => page.controller.start()) // qmllint disable type

    Spinner {
        objectName: "albumDetailSpinner"
        anchors.centerIn: parent
        visible: page.view === AlbumDetailController.Spinner
    }

    Column {
        objectName: "albumDetailNotFound"
        anchors.centerIn: parent
        width: parent.width - 64
        spacing: 16
        visible: page.view === AlbumDetailController.NotFound

        AppText {
            width: parent.width
            text: page.controller.message
            color: Theme.muted
            font: Theme.bodyMedium
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        RaisedButton {
            objectName: "albumDetailRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "다시 시도"
            onClicked: page.controller.retry()
        }
    }

    EmptyState {
        objectName: "albumDetailEmpty"
        anchors.fill: parent
        visible: page.view === AlbumDetailController.Empty
        icon: Icons.music
        title: "앨범에 곡이 없습니다"
        subtitle: "재생목록이나 무드 추천에서 곡을 추가해보세요"
    }

    PullToRefreshList {
        id: list
        objectName: "albumSongList"
        anchors.fill: parent
        visible: page.view === AlbumDetailController.Songs
        model: page.controller.songs
        topMargin: 8
        bottomMargin: 8
        refreshing: page.controller.refreshing
        onRefresh: page.controller.refresh()

        delegate: Item {
            id: row
            required property albumSongItem modelData

            objectName: "albumSongRow"
            width: ListView.view.width
            height: 64

            AlbumCover {
                id: songCover
                anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
                width: 48
                height: 48
                radius: 8
                imageUrl: row.modelData.coverUrl
                iconSize: 20
                iconColor: Theme.muted
            }

            Column {
                anchors {
                    left: songCover.right; leftMargin: 12
                    right: removeButton.left; rightMargin: 4
                    verticalCenter: parent.verticalCenter
                }
                spacing: 2

                AppText {
                    objectName: "albumSongTitle"
                    width: parent.width
                    text: row.modelData.songTitle
                    color: Theme.onSurface
                    font: Theme.withWeight(Theme.bodyMedium, Font.DemiBold)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                AppText {
                    text: row.modelData.duration
                    color: Theme.muted
                    font: Theme.bodySmall
                }
            }

            IconButton {
                id: removeButton
                objectName: "albumSongRemove"
                anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
                code: Icons.minus
                iconSize: 18
                color: Theme.muted
                toolTip: "앨범에서 제거"
                onClicked: page.controller.removeSong(row.modelData.songId)
            }
        }
    }
}
