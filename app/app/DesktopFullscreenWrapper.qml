import QtQuick
import Lumo

// Wraps everything the router shows. In window mode it is the content itself
// (the window is the 450 x 800 panel). In background mode the window is full
// screen and black, with the selected background and a dimming layer over
// it, and the content sits in the middle as a 450 x 800 panel with rounded
// corners that fades out after a while without input and back on any input.
// While the panel is hidden and music plays, a small indicator shows.
//
// The content is never rebuilt when the mode changes: only the panel's
// geometry and look change, so the routed pages keep their state and focus.
Item {
    id: wrapper
    objectName: "desktopFullscreenWrapper"

    property AppContainer container: null
    default property alias content: panelContent.data
    readonly property DesktopWrapperController controller: controller
    // Parent for anything that must stay inside the panel.
    readonly property Item panel: panel

    readonly property bool _fullScreen: controller.backgroundMode

    // A frame of the background video has been shown.
    signal videoFrameShown()

    DesktopWrapperController {
        id: controller
        container: wrapper.container
    }

    Rectangle {
        anchors.fill: parent
        visible: wrapper._fullScreen
        color: "black"
        // A still background with its dimming is one picture: kept as a
        // layer, a frame that moves only the indicator above it (ten a
        // second while music plays) draws it once instead of blending the
        // dimming over the scaled picture across the whole screen. A video
        // changes every frame, so it is drawn as it is.
        layer.enabled: wrapper._fullScreen && !controller.backgroundIsVideo

        // Keyed by the URL: a new selection builds a new view.
        Repeater {
            model: wrapper._fullScreen && controller.hasBackground ? [controller.backgroundUrl] : []
            delegate: TvBackgroundWidget {
                required property string modelData
                width: wrapper.width
                height: wrapper.height
                videoCache: wrapper.container ? wrapper.container.backgroundVideoCacheProvider : null
                url: modelData
                isVideo: controller.backgroundIsVideo
                onVideoFrameShown: wrapper.videoFrameShown()
            }
        }

        Rectangle {
            objectName: "backgroundDimming"
            anchors.fill: parent
            visible: controller.hasBackground
            color: "#55000000"
        }
    }

    // A 24-pixel dark glow of the panel (tools/shadows).
    Shadow {
        anchors.fill: panel
        visible: wrapper._fullScreen
        opacity: panel.opacity
        margin: 72
        source: "qrc:/assets/images/background-mode-panel-glow.png"
        border { left: 116; right: 116; top: 116; bottom: 116 }
    }

    Item {
        id: panel
        objectName: "backgroundModePanel"
        width: wrapper._fullScreen ? 450 : wrapper.width
        height: wrapper._fullScreen ? 800 : wrapper.height
        x: Math.round((wrapper.width - width) / 2)
        y: Math.round((wrapper.height - height) / 2)
        clip: true

        // The panel's picture cut to its rounded corners by the rounded
        // pictures' shader. Shaders do not run under the software renderer:
        // square corners there.
        layer.enabled: wrapper._fullScreen && GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: ShaderEffect {
            property variant source
            property size boxSize: Qt.size(width, height)
            property vector4d crop: Qt.vector4d(0, 0, 1, 1)
            property real radius: 24
            fragmentShader: "qrc:/shaders/rounded_image.frag.qsb"
        }

        Item {
            id: panelContent
            anchors.fill: parent
        }

        NumberAnimation on opacity {
            id: fade
            running: false
            duration: 500
        }
    }

    // Takes the pointer while the panel is hidden. Its state is decided when
    // the press arrives: the press that reveals the panel lands here, not on
    // the control that becomes visible under it.
    MouseArea {
        objectName: "hiddenPanelBlocker"
        anchors.fill: panel
        enabled: wrapper._fullScreen && !controller.panelVisible
        acceptedButtons: Qt.AllButtons
        hoverEnabled: enabled
        onWheel: (wheel) => wheel.accepted = true
    }

    Loader {
        id: playingIndicator
        objectName: "playingIndicator"
        active: wrapper._fullScreen && controller.playing
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 48
        opacity: controller.panelVisible ? 0 : 1
        Behavior on opacity { NumberAnimation { duration: 500 } }
        // Moves only while it can be seen; over a video, with its frames.
        sourceComponent: DesktopPlayingIndicator {
            id: indicator
            running: playingIndicator.opacity > 0

            Connections {
                target: wrapper
                function onVideoFrameShown() { indicator.step() }
            }
        }
    }

    function _syncPanelOpacity() {
        fade.stop()
        const target = !wrapper._fullScreen || controller.panelVisible ? 1 : 0
        if (!wrapper._fullScreen) {
            // Leaving the mode shows the content at once.
            panel.opacity = 1
            return
        }
        fade.to = target
        fade.start()
    }

    Connections {
        target: controller
        function onPanelVisibleChanged() { wrapper._syncPanelOpacity() }
        function onBackgroundModeChanged() { wrapper._syncPanelOpacity() }
    }
}
