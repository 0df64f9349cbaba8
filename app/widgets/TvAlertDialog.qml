import QtQuick
import Lumo

// The TV alert's card: title, message and one button per action, in order,
// at the end edge; the first button has the focus. Open it with
// OverlayController.tvAlert (C++) or openTvAlert (QML), which also apply the
// back-key rule.
FocusScope {
    id: dialog

    property string title
    property string message
    // tvDialogAction values, in order.
    property var actions: []
    property bool tvLayout: false

    signal triggered(int index)

    implicitWidth: tvLayout ? 520 : 400
    implicitHeight: content.implicitHeight + 28 + 20

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: Theme.surfaceContainerHigh
    }

    Column {
        id: content
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 28; rightMargin: 28; topMargin: 28 }

        AppText {
            width: parent.width
            text: dialog.title
            color: Theme.onSurface
            font: Theme.withWeight(Theme.headlineSmall, Font.Bold)
            wrapMode: Text.Wrap
        }

        Item { width: 1; height: 16 }

        AppText {
            width: parent.width
            text: dialog.message
            color: Theme.muted
            font: Theme.bodyLarge
            wrapMode: Text.Wrap
        }

        Item { width: 1; height: 28 }

        Row {
            anchors.right: parent.right
            spacing: 12

            Repeater {
                model: dialog.actions
                TvDialogButton {
                    required property tvDialogAction modelData
                    required property int index
                    objectName: "tv_dialog_" + modelData.label
                    focus: index === 0
                    label: modelData.label
                    isDestructive: modelData.isDestructive
                    onPressed: dialog.triggered(index)
                }
            }
        }
    }
}
