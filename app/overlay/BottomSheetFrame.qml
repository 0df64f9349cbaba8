import QtQuick
import Lumo

// The modal bottom sheet: a drag handle and the sheet's own view
// (request.source, a URL or a Component) with request.properties. A sheet
// view that declares `property OverlayRequest overlayRequest` gets its
// request and closes itself with overlayRequest.close(result).
//
// A content-high sheet has rounded top corners with the handle above the
// view; a full-height one (OverlayRequest.Full) leaves the whole sheet to the
// view and draws the handle over it. A content-high view that declares
// `readonly property bool drawsOwnFrame: true` draws its own background and
// handle: the frame then gives it its whole area and draws neither.
//
// Dragged down past dismissDistance, or flicked down faster than
// dismissVelocity, the sheet closes without a result; otherwise it springs
// back. Drags that start where nothing in the view takes the press move it;
// a view with its own list declares `property BottomSheetFrame sheetFrame` and hands its
// pull past the list's top to dragTo() and endDrag().
//
// A draggable sheet (OverlayRequest.Draggable) opens at the request's
// initial share of the panel's height; dragging it (by its handle, or
// anywhere nothing in the view takes the press) makes it taller or shorter
// between the minimum and maximum shares. Pulled below the minimum it
// follows the finger down, and let go there it closes without a result.
FocusScope {
    id: sheet

    property OverlayRequest request: null
    // The panel's height, which a draggable sheet's shares are taken of.
    property real panelHeight: 0
    readonly property bool fullHeight: request !== null && request.sheetHeight === OverlayRequest.Full
    readonly property bool draggable: request !== null && request.sheetHeight === OverlayRequest.Draggable
    // A draggable sheet's height as a share of the panel's.
    property real extent: draggable ? request.initialHeightRatio : 0
    property real dragStartExtent: 0
    // How far below its minimum a draggable sheet may be pulled and still
    // spring back when let go.
    readonly property real closeSlop: 8
    readonly property bool viewFramed: loader.item !== null && loader.item.drawsOwnFrame === true // qmllint disable type
    // How far the sheet is pulled down from its place.
    property real dragOffset: 0
    readonly property real dismissDistance: Math.min(height * 0.3, 240)
    readonly property real dismissVelocity: 700

    function dragTo(offset) {
        springBack.stop()
        dragOffset = Math.max(0, offset)
    }

    // A draggable sheet's drag: the share it would have under the finger.
    function dragExtentTo(share) {
        springBack.stop()
        const low = request.minHeightRatio
        extent = Math.min(request.maxHeightRatio, Math.max(low, share))
        dragOffset = Math.max(0, (low - share) * panelHeight)
    }

    // velocity: px/s, positive downwards.
    function endDrag(velocity) {
        if (draggable) {
            const atMinimum = extent <= request.minHeightRatio + 0.001
            if (dragOffset > closeSlop || (atMinimum && dragOffset > 0 && velocity >= dismissVelocity)) {
                request.dragDismiss()
                return
            }
            springBack.restart()
            return
        }
        if (dragOffset > 0 && (dragOffset >= dismissDistance || velocity >= dismissVelocity)) {
            if (request)
                request.dragDismiss()
            return
        }
        springBack.restart()
    }

    implicitHeight: draggable ? panelHeight * extent
                    : fullHeight ? 0 : (viewFramed ? 0 : handleArea.height) + (loader.item ? (loader.item as Item).implicitHeight : 0)
    transform: Translate { y: sheet.dragOffset }

    NumberAnimation {
        id: springBack
        target: sheet
        property: "dragOffset"
        to: 0
        duration: 200
        easing.type: Easing.OutCubic
    }

    DragHandler {
        id: drag
        objectName: "sheetDragHandler"
        target: null
        xAxis.enabled: false
        property real lastVelocity: 0
        onTranslationChanged: {
            if (!active)
                return
            lastVelocity = centroid.velocity.y
            // A draggable sheet's edge stays under the finger from the press on.
            if (sheet.draggable && sheet.panelHeight > 0)
                sheet.dragExtentTo(sheet.dragStartExtent
                                   - (centroid.scenePosition.y - centroid.scenePressPosition.y) / sheet.panelHeight)
            else
                sheet.dragTo(translation.y)
        }
        onActiveChanged: {
            if (active)
                sheet.dragStartExtent = sheet.extent
            else
                sheet.endDrag(lastVelocity)
        }
    }

    Rectangle {
        visible: !sheet.viewFramed
        anchors.fill: parent
        // Rounded only at the top: the lower corners run off the bottom edge.
        anchors.bottomMargin: sheet.fullHeight ? 0 : -radius
        radius: sheet.fullHeight ? 0 : 28
        color: Theme.surface
    }

    Item {
        id: handleArea
        objectName: "sheetHandle"
        z: 1
        visible: !sheet.viewFramed
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: sheet.fullHeight ? 20 : 36

        Rectangle {
            anchors.centerIn: parent
            width: 32
            height: 4
            radius: 2
            color: Theme.muted
            opacity: 0.4
        }
    }

    Loader {
        id: loader
        focus: true
        anchors {
            left: parent.left; right: parent.right; bottom: parent.bottom
            top: sheet.fullHeight || sheet.viewFramed ? parent.top : handleArea.bottom
        }
        Component.onCompleted: {
            if (!sheet.request)
                return
            const source = sheet.request.source
            const props = sheet.request.properties
            if (source && typeof source.createObject === "function") {
                sourceComponent = source
                for (const key in props)
                    item[key] = props[key]
            } else {
                setSource(String(source), props)
            }
        }
        onLoaded: {
            if (!item)
                return
            if ("overlayRequest" in item)
                item.overlayRequest = sheet.request
            if ("sheetFrame" in item)
                item.sheetFrame = sheet
        }
    }

    MouseArea {
        anchors.fill: parent
        z: -1
    }
}
