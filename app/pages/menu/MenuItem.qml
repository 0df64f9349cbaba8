import QtQuick
import Lumo

// One row of a menu card: icon, title, then the trailing text if given, then
// the trailing control if given, else a forward arrow when the row has an
// action. A row without action gives no touch feedback and does nothing on
// a tap.
Item {
    id: item

    property int icon: 0
    property string title
    property string trailingText
    // The row leads somewhere: it shows the arrow and runs tapped().
    property bool actionable: false
    default property alias trailing: trailingHolder.data
    // Drawn above every row but the first of its card.
    readonly property bool dividerAbove: parent !== null && parent.children.length > 0 && parent.children[0] !== item

    signal tapped()

    width: parent ? parent.width : 0
    implicitHeight: 56

    Rectangle {
        objectName: "menuItemDivider"
        visible: item.dividerAbove
        anchors { left: parent.left; leftMargin: 52; right: parent.right; top: parent.top }
        height: 1
        color: Theme.divider
    }

    Rectangle {
        anchors { fill: parent; margins: 2 }
        radius: 12
        color: Theme.onSurface
        opacity: area.pressed ? 0.10 : area.containsMouse ? 0.05 : 0
    }

    Icon {
        id: leading
        anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
        code: item.icon
        size: 20
        color: Theme.onSurfaceVariant
    }

    AppText {
        objectName: "menuItemTitle"
        anchors {
            left: leading.right; leftMargin: 16
            right: trailingRow.left; rightMargin: 8
            verticalCenter: parent.verticalCenter
        }
        text: item.title
        color: Theme.onSurface
        font: Theme.withWeight(Theme.bodyLarge, Font.Medium)
        elide: Text.ElideRight
    }

    Row {
        id: trailingRow
        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
        spacing: 8

        AppText {
            objectName: "menuItemTrailingText"
            anchors.verticalCenter: parent.verticalCenter
            visible: item.trailingText.length > 0
            text: item.trailingText
            color: Theme.onSurfaceVariant
            font: Theme.bodySmall
        }

        Item {
            id: trailingHolder
            anchors.verticalCenter: parent.verticalCenter
            visible: children.length > 0
            width: childrenRect.width
            height: childrenRect.height
        }

        Icon {
            objectName: "menuItemArrow"
            anchors.verticalCenter: parent.verticalCenter
            visible: trailingHolder.children.length === 0 && item.actionable
            code: Icons.chevronRight
            size: 20
            color: Theme.onSurfaceVariant
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: item.actionable
        hoverEnabled: true
        onClicked: item.tapped()
    }
}
