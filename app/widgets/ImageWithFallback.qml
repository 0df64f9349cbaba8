import QtQuick
import Qt5Compat.GraphicalEffects
import Lumo

// A network image covering its box; a spinner on the surface-container colour
// while it loads, the music icon when it cannot be loaded. borderRadius > 0
// clips the whole box to that corner radius.
Item {
    id: box

    property url imageUrl
    property real borderRadius: 0
    property int fit: Image.PreserveAspectCrop

    readonly property bool failed: image.status === Image.Error || image.status === Image.Null
    readonly property bool loading: image.status === Image.Loading

    implicitWidth: 48
    implicitHeight: 48

    Item {
        id: content
        anchors.fill: parent
        layer.enabled: box.borderRadius > 0
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: content.width
                height: content.height
                radius: box.borderRadius
            }
        }

        Rectangle {
            anchors.fill: parent
            visible: box.failed || box.loading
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
            sourceSize: Qt.size(Math.ceil(box.width), Math.ceil(box.height))
            asynchronous: true
            cache: true
            visible: status === Image.Ready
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
}
