import QtQuick
import Lumo

// One open request on the dialog layer: a scrim that takes every pointer
// event below the dialog, the dialog (centred) or the sheet (at the bottom;
// as high as its content up to the request's share of the panel, 90% unless
// it says otherwise, the panel's full height, or the share a draggable sheet
// is dragged to), and the back key. It
// removes itself when the request closes and gives the focus back to where it
// was. While its request is hidden (a page pushed from a sheet is on screen)
// it draws nothing and takes no input, keys included.
FocusScope {
    id: frame

    property OverlayRequest request: null
    property bool tvLayout: false
    property Item returnFocus: null

    readonly property bool isSheet: request !== null && request.kind === OverlayRequest.Sheet

    anchors.fill: parent
    DirectionalFocus.scope: true
    visible: !(request !== null && request.hidden)
    enabled: visible

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Back || event.key === Qt.Key_Escape) {
            event.accepted = true
            if (!event.isAutoRepeat && frame.request)
                frame.request.back()
        }
    }

    Rectangle {
        objectName: "overlayScrim"
        anchors.fill: parent
        color: Theme.scrim

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onClicked: if (frame.request) frame.request.outsideTap()
            onWheel: (wheel) => { wheel.accepted = true }
        }
    }

    Loader {
        id: body
        focus: true
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: frame.isSheet ? undefined : parent.verticalCenter
        anchors.bottom: frame.isSheet ? parent.bottom : undefined
        width: frame.isSheet ? parent.width : Math.min(item ? (item as Item).implicitWidth : 0, parent.width - 80)
        height: {
            if (!frame.isSheet)
                return item ? (item as Item).implicitHeight : 0
            if (frame.request.sheetHeight === OverlayRequest.Full)
                return parent.height
            if (frame.request.sheetHeight === OverlayRequest.Draggable)
                return item ? (item as Item).implicitHeight : 0
            return Math.min(item ? (item as Item).implicitHeight : 0, parent.height * frame.request.maxHeightRatio)
        }
        sourceComponent: {
            if (!frame.request)
                return null
            switch (frame.request.kind) {
            case OverlayRequest.Confirm: return confirmDialog
            case OverlayRequest.TvAlert: return tvAlertDialog
            case OverlayRequest.Dialog: return viewDialog
            default: return sheet
            }
        }

        // Pointer events on the dialog itself must not reach the scrim.
        MouseArea {
            anchors.fill: parent
            z: -1
            acceptedButtons: Qt.AllButtons
        }
    }

    Component {
        id: confirmDialog
        ConfirmDialog {
            title: frame.request.title
            message: frame.request.message
            confirmLabel: frame.request.confirmLabel
            cancelLabel: frame.request.cancelLabel
            onAnswered: (value) => frame.request.answer(value)
        }
    }

    Component {
        id: tvAlertDialog
        TvAlertDialog {
            focus: true
            title: frame.request.title
            message: frame.request.message
            actions: frame.request.actions
            tvLayout: frame.tvLayout
            onTriggered: (index) => frame.request.trigger(index)
        }
    }

    // The caller's view, as large as it asks to be (the loader takes its
    // implicit size). A view that declares
    // `property OverlayRequest overlayRequest` gets its request and closes
    // itself with overlayRequest.close(result).
    Component {
        id: viewDialog
        Loader {
            focus: true
            Component.onCompleted: {
                const source = frame.request.source
                const props = frame.request.properties
                if (source && typeof source.createObject === "function") {
                    sourceComponent = source
                    for (const key in props)
                        item[key] = props[key]
                } else {
                    setSource(String(source), props)
                }
            }
            onLoaded: {
                if (item && "overlayRequest" in item)
                    item.overlayRequest = frame.request
            }
        }
    }

    Component {
        id: sheet
        BottomSheetFrame {
            focus: true
            request: frame.request
            panelHeight: frame.height
        }
    }

    Connections {
        target: frame.request
        // Shown again: the top-most frame takes the keys back.
        function onHiddenChanged() {
            const layer = frame.parent
            if (!frame.request.hidden && layer && layer.children[layer.children.length - 1] === frame)
                frame.forceActiveFocus()
        }
        function onClosed() {
            const target = frame.returnFocus
            frame.request = null
            frame.visible = false
            if (target)
                target.forceActiveFocus()
            frame.destroy()
        }
    }
}
