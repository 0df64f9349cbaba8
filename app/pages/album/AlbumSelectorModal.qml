import QtQuick
import Lumo

// The album picker: a sheet as high as its content (the overlay keeps it
// within 60% of the panel) with its own rounded top and handle, the header
// "앨범에 추가" with its close button, then either the albums it opened with,
// one row each, or the empty view with "앨범 만들기". What a row and the
// button do, and in which order the sheet closes, is its AlbumSelector's.
Item {
    id: modal
    objectName: "albumSelectorModal"

    property OverlayRequest overlayRequest: null
    property AlbumSelector selector: null
    // The sheet frame leaves the background and the handle to this view.
    readonly property bool drawsOwnFrame: true

    readonly property bool empty: selector === null || selector.isEmpty
    readonly property real topPart: divider.y + divider.height

    implicitHeight: topPart + (empty ? emptyView.implicitHeight : albumList.contentHeight + albumList.topMargin
                                                                  + albumList.bottomMargin)

    Rectangle {
        objectName: "albumSelectorBackground"
        anchors.fill: parent
        // Rounded only at the top: the lower corners run off the bottom edge.
        anchors.bottomMargin: -radius
        radius: 24
        color: Theme.surface
    }

    Rectangle {
        objectName: "albumSelectorHandle"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 12
        width: 40
        height: 4
        radius: 2
        color: Theme.muted
        opacity: 0.3
    }

    Item {
        id: header
        anchors { left: parent.left; right: parent.right }
        y: 24
        height: 48

        AppText {
            objectName: "albumSelectorTitle"
            anchors { left: parent.left; leftMargin: 24; verticalCenter: parent.verticalCenter }
            text: "앨범에 추가"
            color: Theme.onSurface
            font: Theme.withWeight(Theme.titleMedium, Font.Bold)
        }

        IconButton {
            objectName: "albumSelectorClose"
            anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
            code: Icons.x
            iconSize: 20
            toolTip: "닫기"
            onClicked: if (modal.selector) modal.selector.close()
        }
    }

    Rectangle {
        id: divider
        objectName: "albumSelectorDivider"
        anchors { left: parent.left; right: parent.right; top: header.bottom; topMargin: 8 }
        height: 1
        color: Theme.divider
    }

    Item {
        id: emptyView
        objectName: "albumSelectorEmpty"
        visible: modal.empty
        anchors { left: parent.left; right: parent.right; top: divider.bottom }
        implicitHeight: emptyColumn.height + 64
        height: implicitHeight

        Column {
            id: emptyColumn
            anchors.centerIn: parent

            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                code: Icons.disc3
                size: 48
                color: Theme.muted
                opacity: 0.5
            }

            Item { width: 1; height: 12 }

            AppText {
                objectName: "albumSelectorEmptyText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "앨범이 없습니다"
                color: Theme.muted
                font: Theme.bodyMedium
            }

            Item { width: 1; height: 16 }

            RaisedButton {
                objectName: "albumSelectorCreate"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "앨범 만들기"
                onClicked: if (modal.selector) modal.selector.createNew()
            }
        }
    }

    ListView {
        id: albumList
        objectName: "albumSelectorList"
        visible: !modal.empty
        anchors { left: parent.left; right: parent.right; top: divider.bottom; bottom: parent.bottom }
        topMargin: 8
        bottomMargin: 8
        clip: true
        // Only a list taller than the sheet scrolls; a short one leaves the
        // drag to the sheet.
        interactive: contentHeight + topMargin + bottomMargin > height
        boundsBehavior: Flickable.StopAtBounds
        model: modal.empty ? [] : modal.selector.albums
        delegate: AlbumRow {}
    }

    // One album: the music box, its name over its song count. A tap picks it.
    component AlbumRow: Item {
        id: row

        required property int index
        required property albumListItem modelData

        objectName: "albumRow" + index
        width: ListView.view.width
        height: 60

        Rectangle {
            anchors.fill: parent
            color: Theme.onSurface
            opacity: rowArea.pressed ? 0.08 : 0
        }

        Rectangle {
            id: box
            anchors { left: parent.left; leftMargin: 24; verticalCenter: parent.verticalCenter }
            width: 44
            height: 44
            radius: 8
            color: Theme.surfaceContainer

            Icon {
                anchors.centerIn: parent
                code: Icons.music
                size: 20
                color: Theme.muted
            }
        }

        Column {
            anchors {
                left: box.right; right: parent.right; verticalCenter: parent.verticalCenter
                leftMargin: 16; rightMargin: 24
            }
            spacing: 2

            AppText {
                objectName: "albumRowName"
                width: parent.width
                text: row.modelData.albumName
                color: Theme.onSurface
                font: Theme.withWeight(Theme.bodyMedium, Font.DemiBold)
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            AppText {
                objectName: "albumRowCount"
                text: row.modelData.countText
                color: Theme.muted
                font: Theme.bodySmall
            }
        }

        MouseArea {
            id: rowArea
            anchors.fill: parent
            onClicked: if (modal.selector) modal.selector.select(row.index)
        }
    }
}
