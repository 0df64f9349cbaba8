import QtQuick
import Lumo

// The yes/no dialog's card: title, message, "취소" (answered(false)) and the
// red confirm label (answered(true)). Open it with OverlayController.confirm
// (C++) or confirmThen (QML); a tap outside or the back key answers nothing.
Rectangle {
    id: dialog

    property string title
    property string message
    property string confirmLabel
    property string cancelLabel: "취소"

    signal answered(bool value)

    implicitWidth: 560
    implicitHeight: content.implicitHeight + 48
    radius: 16
    color: Theme.surface

    Column {
        id: content
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
        spacing: 16

        AppText {
            width: parent.width
            text: dialog.title
            color: Theme.onSurface
            font: Theme.withWeight(Theme.titleMedium, Font.Bold)
            wrapMode: Text.Wrap
        }

        AppText {
            width: parent.width
            text: dialog.message
            color: Theme.muted
            font: Theme.bodyMedium
            wrapMode: Text.Wrap
        }

        Row {
            anchors.right: parent.right
            spacing: 8
            topPadding: 8

            TextButton {
                objectName: "confirmDialogCancel"
                text: dialog.cancelLabel
                color: Theme.muted
                onClicked: dialog.answered(false)
            }

            TextButton {
                objectName: "confirmDialogConfirm"
                text: dialog.confirmLabel
                color: Theme.red
                weight: Font.Bold
                onClicked: dialog.answered(true)
            }
        }
    }
}
