import QtQuick
import Lumo

// One settings row: optional icon, title with subtitle, and a switch that
// shows `value` and asks for a change with toggled(newValue). `indented`
// marks a setting that depends on the one above it.
Item {
    id: tile

    property string title
    property string subtitle
    property bool value: false
    property int icon: 0
    property bool indented: false

    signal toggled(bool value)

    implicitWidth: 300
    implicitHeight: Math.max(texts.implicitHeight, control.implicitHeight) + 20

    Row {
        id: row
        anchors {
            left: parent.left; leftMargin: tile.indented ? 48 : 16
            right: control.left; rightMargin: 12
            verticalCenter: parent.verticalCenter
        }
        spacing: 12

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            visible: tile.icon > 0
            code: tile.icon
            size: 20
            color: Theme.muted
        }

        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - (tile.icon > 0 ? 20 + row.spacing : 0)
            spacing: 2

            AppText {
                width: parent.width
                text: tile.title
                color: Theme.onSurface
                font: Theme.withWeight(Theme.bodyMedium, Font.Medium)
                wrapMode: Text.Wrap
            }

            AppText {
                width: parent.width
                visible: tile.subtitle.length > 0
                text: tile.subtitle
                color: Theme.muted
                font: Theme.bodySmall
                wrapMode: Text.Wrap
            }
        }
    }

    AppSwitch {
        id: control
        objectName: "settingSwitch"
        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
        checked: tile.value
        onToggled: (value) => tile.toggled(value)
    }
}
