import QtQuick
import Lumo

// An album's or an album song's picture, clipped to its corner radius: the
// network image covering the box (square under the software renderer, which
// runs no shaders); without an image, or when it cannot be loaded, the music
// icon centred on the backdrop (the album gradient when `gradient` is set,
// else the surface-container colour).
//
//   AlbumCover { width: 64; height: 64; radius: 12; imageUrl: model.thumbnailUrl; gradient: true
//                iconSize: 28; iconColor: Qt.rgba(1, 1, 1, 0.6) }
Item {
    id: cover

    property url imageUrl
    property real radius: 0
    property bool gradient: false
    property real iconSize: 20
    property color iconColor: Theme.muted

    readonly property bool hasImage: String(imageUrl).length > 0
    readonly property bool showsImage: image.status === Image.Ready

    implicitWidth: 48
    implicitHeight: 48

    // The backdrop's own corners are rounded, the picture's by its shader;
    // the icon sits well inside them.
    Rectangle {
        objectName: "albumCoverBackdrop"
        anchors.fill: parent
        visible: !cover.showsImage
        radius: cover.radius
        color: Theme.surfaceContainer
        gradient: cover.gradient ? backdrop : null
    }

    RoundedImage {
        id: image
        objectName: "albumCoverImage"
        anchors.fill: parent
        source: cover.imageUrl
        borderRadius: cover.radius
    }

    Icon {
        objectName: "albumCoverIcon"
        anchors.centerIn: parent
        visible: !cover.showsImage && image.status !== Image.Loading
        code: Icons.music
        size: cover.iconSize
        color: cover.iconColor
    }

    Gradient {
        id: backdrop
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: Theme.dark ? "#312E81" : "#818CF8" }
        GradientStop { position: 1; color: Theme.dark ? "#581C87" : "#A855F7" }
    }
}
