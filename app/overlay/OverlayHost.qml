import QtQuick
import Lumo

// Everything above the routed content, inside the 450 x 800 panel (so that
// background mode keeps dialogs inside the panel's rounded clip). Layers, from
// the bottom: the content (this item's children), dialogs and bottom sheets
// in the order they opened, the snack bar, the toast.
//
//   OverlayHost {
//       anchors.fill: parent
//       controller: container.overlayProvider
//       appNotifier: container.appProvider
//       RouterView { anchors.fill: parent }
//   }
//
// It is also where arrow keys that no control used end: DirectionalFocus
// moves the focus from there.
FocusScope {
    id: host

    property OverlayController controller: null
    property AppNotifier appNotifier: null
    // Room the snack bar leaves under it (a bottom navigation bar, say).
    property real snackBarBottomMargin: 0
    default property alias content: contentLayer.data
    readonly property Item dialogLayer: dialogLayer

    Keys.onPressed: (event) => {
        event.accepted = DirectionalFocus.moveFocus(event.key)
    }

    Item {
        id: contentLayer
        anchors.fill: parent
        focus: true
    }

    Item {
        id: dialogLayer
        anchors.fill: parent
    }

    Component {
        id: frameComponent
        OverlayDialogFrame {}
    }

    Connections {
        target: host.controller
        function onRequestOpened(request) {
            const returnFocus = host.Window.activeFocusItem
            const frame = frameComponent.createObject(dialogLayer, {
                request: request,
                tvLayout: host.controller.tvLayout,
                returnFocus: returnFocus
            }) as Item
            frame.forceActiveFocus()
        }
    }

    // Under a floating bar only; the full-width bar sits flat on the edge. An
    // 8-pixel glow of the bar, 2 pixels down (tools/shadows).
    Shadow {
        objectName: "snackBarShadow"
        visible: snackBar.visible && snackBar.floating
        anchors.fill: snackBar
        margin: 24
        offsetY: 2
        source: "qrc:/assets/images/snack-bar-shadow.png"
        border { left: 40; right: 40; top: 40; bottom: 40 }
    }

    // Floating: inset from the panel's sides and from the room under it,
    // with rounded corners; else a full-width bar on that room's top edge.
    Rectangle {
        id: snackBar
        objectName: "snackBar"
        readonly property bool floating: host.controller !== null && host.controller.snackBarFloating
        readonly property bool isError: host.controller !== null && host.controller.snackBarIsError
        visible: host.controller !== null && host.controller.hasSnackBar
        anchors {
            left: parent.left; right: parent.right; bottom: parent.bottom
            leftMargin: floating ? 16 : 0; rightMargin: floating ? 16 : 0
            bottomMargin: host.snackBarBottomMargin + (floating ? 16 : 0)
        }
        height: Math.max(48, snackText.implicitHeight + 28)
        radius: floating ? 8 : 0
        color: host.controller !== null && host.controller.snackBarColor.a > 0 ? host.controller.snackBarColor
             : isError ? Theme.red : Theme.onSurface

        AppText {
            id: snackText
            anchors {
                left: parent.left; right: snackAction.visible ? snackAction.left : parent.right
                verticalCenter: parent.verticalCenter; leftMargin: 16; rightMargin: snackAction.visible ? 8 : 16
            }
            text: host.controller ? host.controller.snackBarText : ""
            color: snackBar.isError ? "white" : Theme.surface
            font: Theme.bodyMedium
            wrapMode: Text.Wrap
        }

        TextButton {
            id: snackAction
            objectName: "snackBarAction"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter; rightMargin: 8 }
            visible: text !== ""
            text: host.controller ? host.controller.snackBarActionLabel : ""
            color: snackBar.isError ? "white" : Theme.surface
            weight: Font.Bold
            onClicked: host.controller.pressSnackBarAction()
        }
    }

    Loader {
        id: toastLoader
        objectName: "toastLoader"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 16; rightMargin: 16; bottomMargin: 96 }
        active: host.appNotifier !== null && host.appNotifier.hasToast
        sourceComponent: ToastOverlay {
            message: host.appNotifier ? host.appNotifier.toastMessage : ""
            onDismiss: host.appNotifier.hideToast()
        }
    }
}
