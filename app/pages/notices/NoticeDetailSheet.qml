import QtQuick
import Lumo

// A notice in the draggable sheet: the handle, the title, the date and the
// HTML body (already cleaned of whatever would load from elsewhere), then
// "확인". Links in the body are drawn in the primary colour and lead
// nowhere: nothing handles them.
Item {
    id: sheetView
    objectName: "noticeSheet"

    readonly property bool drawsOwnFrame: true
    property OverlayRequest overlayRequest: null
    property string title
    property string dateText
    property string body

    // One style for the body: no margins, the body-medium size and colour,
    // line height 1.6, links in the primary colour (rich text takes its link
    // colour from the style, not from linkColor).
    readonly property string styledBody: {
        const size = Theme.bodyMedium.pixelSize > 0 ? Theme.bodyMedium.pixelSize : 14
        return "<html><head><style>body { margin: 0; padding: 0; font-size: " + size + "px; line-height: 160%; color: "
            + Theme.onSurface + "; } a { color: " + Theme.primary + "; }</style></head><body>" + body + "</body></html>"
    }

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: -radius
        radius: 24
        color: Theme.surface
    }

    Rectangle {
        objectName: "noticeSheetHandle"
        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 12 }
        width: 40
        height: 4
        radius: 2
        color: Qt.rgba(Theme.onSurfaceVariant.r, Theme.onSurfaceVariant.g, Theme.onSurfaceVariant.b, 0.3)
    }

    Flickable {
        id: scroller
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 16; bottom: confirmArea.top }
        contentHeight: column.height + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: 24
            y: 24
            width: scroller.width - 48

            AppText {
                objectName: "noticeSheetTitle"
                width: parent.width
                text: sheetView.title
                color: Theme.onSurface
                font: Theme.withWeight(Theme.titleMedium, Font.Bold)
                wrapMode: Text.Wrap
            }

            Item { width: 1; height: 8 }

            AppText {
                objectName: "noticeSheetDate"
                text: sheetView.dateText
                color: Theme.onSurfaceVariant
                font: Theme.bodySmall
            }

            Item { width: 1; height: 20 }

            // The one rich text of the application, cleaned by the controller.
            AppText {
                objectName: "noticeBody"
                width: parent.width
                textFormat: Text.RichText
                text: sheetView.styledBody
                color: Theme.onSurface
                font: Theme.bodyMedium
                wrapMode: Text.Wrap
            }
        }
    }

    Item {
        id: confirmArea
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: confirm.height + 48

        SheetConfirmButton {
            id: confirm
            objectName: "noticeSheetConfirm"
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 24 }
            onClicked: if (sheetView.overlayRequest) sheetView.overlayRequest.close()
        }
    }
}
