import QtQuick
import Lumo

// A row that opens to show more below it: a header (optional leading item,
// a title item or title/subtitle texts, and a chevron) and the expanded
// content, closed at first. A tap on the header toggles it; the height
// follows with a short animation.
//
//   ExpandableTile {
//       title: "오픈소스 라이브러리"
//       subtitle: "6개의 라이브러리 사용"
//       outlined: false
//       Column { ... }          // the expanded content
//   }
//
// `titleItem` replaces the two texts with an item of the caller's; the
// content's width is the tile's minus the content padding.
Item {
    id: tile

    property string title
    property string subtitle
    property Component titleItem: null
    property Component leading: null
    property bool expanded: false
    // A rounded outline of its own (radius 12); off when the tile sits in a
    // card that draws one.
    property bool outlined: true
    property real horizontalPadding: 16
    property real verticalPadding: 12
    property real contentHorizontalPadding: horizontalPadding
    property real contentBottomPadding: 16
    property font titleFont: Theme.withWeight(Theme.bodyMedium, Font.Bold)
    property int animationDuration: 200
    default property alias content: contentHolder.data

    signal toggled(bool expanded)

    // 0 closed, 1 open; only this animates, so the tile's first layout and
    // a change of the content's size follow at once.
    property real openness: expanded ? 1 : 0

    implicitWidth: 300
    implicitHeight: header.height + openness * contentArea.implicitHeight
    height: implicitHeight
    clip: true

    Behavior on openness {
        NumberAnimation { duration: tile.animationDuration; easing.type: Easing.OutCubic }
    }

    Rectangle {
        anchors.fill: parent
        visible: tile.outlined
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: Theme.divider
    }

    Item {
        id: header
        objectName: "expandableTileHeader"
        width: tile.width
        height: Math.max(headerRow.implicitHeight, 24) + 2 * tile.verticalPadding

        Rectangle {
            anchors.fill: parent
            radius: tile.outlined ? 12 : 0
            color: Theme.onSurface
            opacity: headerArea.pressed ? 0.08 : 0
        }

        Row {
            id: headerRow
            anchors {
                left: parent.left; leftMargin: tile.horizontalPadding
                right: chevron.left; rightMargin: 8
                verticalCenter: parent.verticalCenter
            }
            spacing: 12

            Loader {
                id: leadingLoader
                anchors.verticalCenter: parent.verticalCenter
                active: tile.leading !== null
                visible: active
                sourceComponent: tile.leading
            }

            Item {
                id: titleBox
                anchors.verticalCenter: parent.verticalCenter
                width: headerRow.width - (leadingLoader.visible ? leadingLoader.width + headerRow.spacing : 0)
                implicitHeight: tile.titleItem !== null ? customTitle.implicitHeight : texts.implicitHeight
                height: implicitHeight

                Loader {
                    id: customTitle
                    width: parent.width
                    active: tile.titleItem !== null
                    sourceComponent: tile.titleItem
                }

                Column {
                    id: texts
                    visible: tile.titleItem === null
                    width: parent.width
                    spacing: 2

                    AppText {
                        objectName: "expandableTileTitle"
                        width: parent.width
                        text: tile.title
                        color: Theme.onSurface
                        font: tile.titleFont
                        wrapMode: Text.Wrap
                    }

                    AppText {
                        objectName: "expandableTileSubtitle"
                        width: parent.width
                        visible: tile.subtitle.length > 0
                        text: tile.subtitle
                        color: Theme.onSurfaceVariant
                        font: Theme.bodySmall
                        wrapMode: Text.Wrap
                    }
                }
            }
        }

        Icon {
            id: chevron
            anchors { right: parent.right; rightMargin: tile.horizontalPadding; verticalCenter: parent.verticalCenter }
            code: Icons.chevronDown
            size: 20
            color: tile.expanded ? Theme.expansionIconOpen : Theme.expansionIconClosed
            rotation: tile.expanded ? 180 : 0
            Behavior on rotation { NumberAnimation { duration: tile.animationDuration } }
        }

        MouseArea {
            id: headerArea
            anchors.fill: parent
            onClicked: {
                tile.expanded = !tile.expanded
                tile.toggled(tile.expanded)
            }
        }
    }

    Item {
        id: contentArea
        objectName: "expandableTileContent"
        anchors { left: parent.left; right: parent.right; top: header.bottom }
        implicitHeight: contentHolder.childrenRect.height + tile.contentBottomPadding
        height: implicitHeight
        visible: tile.openness > 0

        Item {
            id: contentHolder
            anchors {
                left: parent.left; leftMargin: tile.contentHorizontalPadding
                right: parent.right; rightMargin: tile.contentHorizontalPadding
                top: parent.top
            }
            height: childrenRect.height
        }
    }
}
