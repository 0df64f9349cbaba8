import QtQuick
import Lumo

// The modal bottom sheet: rounded top corners, a drag handle and the sheet's
// own view (request.source, a URL or a Component) with request.properties.
// A sheet view that declares `property OverlayRequest overlayRequest` gets
// its request and closes itself with overlayRequest.close(result).
FocusScope {
    id: sheet

    property OverlayRequest request: null

    implicitHeight: handleArea.height + (loader.item ? loader.item.implicitHeight : 0)

    Rectangle {
        anchors.fill: parent
        // Rounded only at the top: the lower corners run off the bottom edge.
        anchors.bottomMargin: -radius
        radius: 28
        color: Theme.surface
    }

    Item {
        id: handleArea
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 36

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
        anchors { left: parent.left; right: parent.right; top: handleArea.bottom; bottom: parent.bottom }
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
        onLoaded: if (item && "overlayRequest" in item) item.overlayRequest = sheet.request
    }

    MouseArea {
        anchors.fill: parent
        z: -1
    }
}
