import QtQuick

// A picture covering its box (or fitted into it), its corners rounded to
// `borderRadius` by one shader baked at build time, drawn straight from the
// image's texture: no layer to render it into first, no mask item, one
// shader for every rounded picture on the screen. Qt Quick's software
// renderer (which Qt falls back to without a GPU) runs no shaders: there the
// image itself draws the picture, square.
Item {
    id: box

    property alias source: image.source
    property alias fillMode: image.fillMode
    property alias sourceSize: image.sourceSize
    property alias cache: image.cache
    readonly property alias status: image.status
    property real borderRadius: 0
    readonly property bool rounded: borderRadius > 0 && GraphicsInfo.api !== GraphicsInfo.Software

    Image {
        id: image
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        // Rounded, the picture is drawn by the shader below from its texture.
        visible: status === Image.Ready && !box.rounded
    }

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
}
