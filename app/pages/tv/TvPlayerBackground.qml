import QtQuick
import Lumo

// The TV player's bottom layer: the background view of `url` (a new view for
// every new address, so each starts afresh) or, without an address, the
// diagonal night-blue gradient. A change cross-fades over a second; the
// layer faded out is destroyed.
Item {
    id: fader

    property BackgroundVideoCache videoCache: null
    property string url
    property bool isVideo: false
    readonly property int fadeMs: 1000
    // The layer on top, the one that stays.
    property Item current: null

    function _show() {
        const key = url + (isVideo ? "|video" : "")
        if (current && current.key === key) // qmllint disable type
            return
        const first = current === null
        const layer = layerComponent.createObject(fader, { key: key, url: url, isVideo: isVideo, opacity: first ? 1 : 0 })
        const previous = current
        current = layer
        if (previous)
            previous.fadeOut()
        if (!first)
            layer.fadeIn()
    }

    onUrlChanged: Qt.callLater(_show) // qmllint disable type
    onIsVideoChanged: Qt.callLater(_show) // qmllint disable type
    Component.onCompleted: _show()

    Component {
        id: layerComponent

        Item {
            id: slot
            objectName: "tvBackgroundLayer"
            property string key
            property string url
            property bool isVideo

            function fadeIn() { fadeInAnimation.start() }
            function fadeOut() { fadeInAnimation.stop(); fadeOutAnimation.start() }

            anchors.fill: parent

            Loader {
                anchors.fill: parent
                sourceComponent: slot.url.length > 0 ? widgetComponent : gradientComponent
            }

            Component {
                id: widgetComponent
                TvBackgroundWidget {
                    objectName: "tvBackgroundWidget"
                    videoCache: fader.videoCache
                    url: slot.url
                    isVideo: slot.isVideo
                }
            }

            Component {
                id: gradientComponent
                // The gradient runs from the top left corner to the bottom
                // right one: Qt Quick's own, along a rectangle turned onto
                // that diagonal, as long as it and as wide as the panel's
                // far corners, which lie on its sides. Two pixels more each
                // way keep its unsmoothed edges off the corners.
                Item {
                    id: gradientArea
                    objectName: "tvBackgroundGradient"
                    readonly property real diagonal: Math.sqrt(width * width + height * height)
                    clip: true

                    Rectangle {
                        id: band
                        readonly property real extra: 2
                        anchors.centerIn: parent
                        width: gradientArea.diagonal + 2 * extra
                        height: (gradientArea.diagonal > 0 ? 2 * gradientArea.width * gradientArea.height / gradientArea.diagonal : 0)
                                + 2 * extra
                        rotation: Math.atan2(gradientArea.height, gradientArea.width) * 180 / Math.PI
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: band.extra / band.width; color: "#1A1A2E" }
                            GradientStop { position: 0.5; color: "#16213E" }
                            GradientStop { position: 1 - band.extra / band.width; color: "#0F3460" }
                        }
                    }
                }
            }

            NumberAnimation {
                id: fadeInAnimation
                target: slot
                property: "opacity"
                to: 1
                duration: fader.fadeMs
            }

            NumberAnimation {
                id: fadeOutAnimation
                target: slot
                property: "opacity"
                to: 0
                duration: fader.fadeMs
                onFinished: slot.destroy()
            }
        }
    }
}
