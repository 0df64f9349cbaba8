import QtQuick
import Lumo

// A network image covering its box; a spinner on the surface-container colour
// while it loads, the music icon when it cannot be loaded. borderRadius > 0
// rounds the box's corners to that radius where shaders run; Qt Quick's
// software renderer (which Qt falls back to without a GPU) runs none, and
// there the picture is drawn square.
Item {
    id: box

    property url imageUrl
    property real borderRadius: 0
    property int fit: Image.PreserveAspectCrop

    readonly property bool failed: image.status === Image.Error || image.status === Image.Null
    readonly property bool loading: image.status === Image.Loading
    readonly property bool rounded: box.borderRadius > 0 && GraphicsInfo.api !== GraphicsInfo.Software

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

    Image {
        id: image
        anchors.fill: parent
        source: box.imageUrl
        fillMode: box.fit
        // Decoded at the size it is drawn (Image applies the screen's
        // pixel ratio), not at the picture's own: a 400-pixel cover in a
        // 44-point box would otherwise keep ten times the pixels, once
        // decoded and once as its texture.
        sourceSize.width: Math.ceil(box.width)
        sourceSize.height: Math.ceil(box.height)
        asynchronous: true
        cache: true
        // Rounded, the picture is drawn by the shader below from its texture.
        visible: status === Image.Ready && !box.rounded
    }

    // The rounded picture in one pass, straight from the image's texture:
    // no layer to render it into first, no mask item, one shader for every
    // rounded picture on the screen.
    ShaderEffect {
        objectName: "roundedImage"
        anchors.fill: parent
        visible: image.status === Image.Ready && box.rounded
        property variant source: image
        property size boxSize: Qt.size(width, height)
        // The picture's drawn size against the box: centred, cut or with
        // margins as the fill mode lays it out.
        property vector4d crop: image.paintedWidth > 0 && image.paintedHeight > 0
            ? Qt.vector4d((image.paintedWidth - width) / (2 * image.paintedWidth),
                          (image.paintedHeight - height) / (2 * image.paintedHeight),
                          width / image.paintedWidth, height / image.paintedHeight)
            : Qt.vector4d(0, 0, 1, 1)
        property real radius: Math.min(box.borderRadius, width / 2, height / 2)
        fragmentShader: "qrc:/shaders/rounded_image.frag.qsb"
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
