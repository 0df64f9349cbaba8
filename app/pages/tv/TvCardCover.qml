import QtQuick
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

    // The backdrop's own corners are rounded, the picture's by its shader
    // (square under the software renderer, which runs no shaders); the
    // spinner and the note sit well inside them.
    Rectangle {
        anchors.fill: parent
        visible: image.status !== Image.Ready
        radius: cover.radius
        color: "#2A2A2A"
    }

    RoundedImage {
        id: image
        objectName: "tvCoverImage"
        anchors.fill: parent
        source: cover.url
        sourceSize.width: Math.round(cover.width * 2)
        sourceSize.height: Math.round(cover.height * 2)
        borderRadius: cover.radius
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
