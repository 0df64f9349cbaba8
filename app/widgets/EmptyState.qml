import QtQuick
import Lumo

// What a list shows when it has nothing: a large muted icon, a title, an
// optional subtitle and an optional button. The button shows only when both
// actionLabel and action (a function) are given.
Item {
    id: empty

    property int icon: 0
    property string title
    property string subtitle
    property string actionLabel
    property var action: null

    readonly property bool hasButton: actionLabel.length > 0 && typeof action === "function"

    implicitHeight: column.height + 64

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.max(0, empty.width - 64)

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            code: empty.icon
            size: 64
            color: Theme.muted
            opacity: 0.5
        }

        Item { width: 1; height: 16 }

        AppText {
            width: parent.width
            text: empty.title
            color: Theme.onSurface
            font: Theme.withWeight(Theme.titleMedium, Font.Bold)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Item { width: 1; height: 8; visible: empty.subtitle.length > 0 }

        AppText {
            width: parent.width
            visible: empty.subtitle.length > 0
            text: empty.subtitle
            color: Theme.muted
            font: Theme.bodyMedium
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Item { width: 1; height: 24; visible: empty.hasButton }

        RaisedButton {
            objectName: "emptyStateButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: empty.hasButton
            text: empty.actionLabel
            onClicked: empty.action() // qmllint disable type
        }
    }
}
