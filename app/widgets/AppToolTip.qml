import QtQuick
import QtQuick.Controls
import Lumo

// The one tooltip of the application, in the theme's colours in either mode
// (Qt's own is a plain white box): a child of the item it tells of, shown
// while its `visible` says so.
//
//   AppToolTip { visible: area.containsMouse; text: "뒤로" }
ToolTip {
    id: tip

    padding: 8
    leftPadding: 10
    rightPadding: 10

    contentItem: AppText {
        text: tip.text
        color: Theme.onSurface
        font: Theme.bodySmall
        wrapMode: Text.Wrap
    }

    background: Rectangle {
        color: Theme.surfaceContainerHigh
        border.color: Theme.divider
        radius: 8
    }
}
