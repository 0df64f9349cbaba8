import QtQuick
import Qt5Compat.GraphicalEffects
import Lumo

// A TV card's cover on dark grey with rounded corners: the image when it has
// an address, a small spinner while it loads, the music note when it fails or
// has no address.
Item {
    id: cover

    property string url
    property real radius: 10

    readonly property bool loading: image.status === Image.Loading
    readonly property bool failed: url.length === 0 || image.status === Image.Error

    Item {
        id: clipped
        anchors.fill: parent
        // Shaders do not run under the software renderer: square corners there.
        layer.enabled: cover.radius > 0 && GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: clipped.width
                height: clipped.height
                radius: cover.radius
            }
        }

        Rectangle {
            anchors.fill: parent
            visible: !image.visible
            color: "#2A2A2A"
        }

        Image {
            id: image
            objectName: "tvCoverImage"
            anchors.fill: parent
            source: cover.url
            sourceSize.width: Math.round(cover.width * 2)
            sourceSize.height: Math.round(cover.height * 2)
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            visible: status === Image.Ready
        }

        Spinner {
            objectName: "tvCoverSpinner"
            anchors.centerIn: parent
            width: 20
            height: 20
            color: Qt.rgba(1, 1, 1, 0.6)
            visible: cover.loading
        }

        Icon {
            objectName: "tvCoverFallback"
            anchors.centerIn: parent
            visible: cover.failed
            code: Icons.music
            size: Math.round(cover.width * 0.27)
            color: Qt.rgba(1, 1, 1, 0.3)
        }
    }
}
