import QtQuick
import Lumo

// A network image covering its box; a spinner on the surface-container colour
// while it loads, the music icon when it cannot be loaded. borderRadius > 0
// rounds the box's corners to that radius where shaders run (RoundedImage);
// under Qt Quick's software renderer the picture is drawn square.
Item {
    id: box

    property url imageUrl
    property real borderRadius: 0
    property int fit: Image.PreserveAspectCrop

    readonly property bool failed: image.status === Image.Error || image.status === Image.Null
    readonly property bool loading: image.status === Image.Loading

    implicitWidth: 48
    implicitHeight: 48

    // The placeholder's own corners are rounded; the spinner and the icon sit
    // well inside them.
    Rectangle {
        anchors.fill: parent
        visible: box.failed || box.loading
        radius: box.borderRadius
        color: Theme.surfaceContainer
    }

    RoundedImage {
        id: image
        anchors.fill: parent
        source: box.imageUrl
        fillMode: box.fit
        borderRadius: box.borderRadius
        // Decoded at the size it is drawn (Image applies the screen's
        // pixel ratio), not at the picture's own: a 400-pixel cover in a
        // 44-point box would otherwise keep ten times the pixels, once
        // decoded and once as its texture.
        sourceSize.width: Math.ceil(box.width)
        sourceSize.height: Math.ceil(box.height)
    }

    Spinner {
        anchors.centerIn: parent
        visible: box.loading
        width: 24
        height: 24
        strokeWidth: 2
        color: Theme.primary
    }

    Icon {
        objectName: "imageFallbackIcon"
        anchors.centerIn: parent
        visible: box.failed
        code: Icons.music
        size: 32
        color: Theme.muted
    }
}
