import QtQuick
import Lumo

// The TV now-playing screen on /tv/player: the background, the error banner,
// the playing indicator while the panel is hidden, the control panel and the
// key hint. The page itself holds the focus while the panel is hidden, and
// sees every key that the focused control did not consume; what a key does
// is the controller's.
FocusScope {
    id: page
    objectName: "tvPlayerPage"

    property AppContainer container: null
    // The route's argument: an address, or nothing when the rail opened it.
    property var initialBackgroundUrl: null
    // The controller comes from the container; a test may hand in its own.
    property TvPlayerController controller: ownController
    readonly property PlaybackStateModel playback: controller ? controller.playback : null
    readonly property bool controlsVisible: controller ? controller.controlsVisible : true

    focus: true
    DirectionalFocus.scope: true

    TvPlayerController {
        id: ownController
        container: page.container
        initialBackgroundUrl: typeof page.initialBackgroundUrl === "string" ? page.initialBackgroundUrl : ""
    }

    // True while the window's focus is on this page or inside it (or
    // nowhere): a dialog above it or a page pushed over it keeps its focus.
    function _holdsFocus() {
        let item = page.Window.activeFocusItem
        if (!item)
            return true
        for (; item; item = item.parent) {
            if (item === page)
                return true
        }
        return false
    }

    function _ensurePlayButtonFocus() {
        if (!page.visible || !page.controlsVisible || !page._holdsFocus())
            return
        const button = controls.playButton
        if (button && !button.activeFocus)
            button.forceActiveFocus()
    }

    Connections {
        target: page.controller
        function onPlayButtonFocusRequested() { Qt.callLater(page._ensurePlayButtonFocus) } // qmllint disable type
        function onPageFocusRequested() {
            if (page._holdsFocus())
                pageFocus.forceActiveFocus()
        }
    }

    Component.onCompleted: Qt.callLater(_ensurePlayButtonFocus) // qmllint disable type

    // Holds the focus while the panel is hidden; its keys go on to the
    // page's handler.
    Item {
        id: pageFocus
        objectName: "tvPageFocus"
    }

    Keys.onPressed: (event) => {
        if (page.controller)
            event.accepted = page.controller.handleKey(event.key, event.isAutoRepeat ? "repeat" : "down")
    }
    Keys.onReleased: (event) => {
        if (page.controller)
            event.accepted = page.controller.handleKey(event.key, "up")
    }

    TapHandler {
        onTapped: if (page.controller) page.controller.interact()
    }

    TvPlayerBackground {
        objectName: "tvPlayerBackground"
        anchors.fill: parent
        videoCache: page.container ? page.container.backgroundVideoCacheProvider : null
        url: page.controller ? page.controller.backgroundUrl : ""
        isVideo: page.controller ? page.controller.backgroundIsVideo : false
    }

    Rectangle {
        objectName: "tvBottomShade"
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 0.6; color: "transparent" }
            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.54) }
        }
    }

    Rectangle {
        objectName: "tvErrorBanner"
        visible: page.playback !== null && page.playback.errorMessage.length > 0
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 48 }
        height: errorRow.implicitHeight + 32
        radius: 12
        color: Qt.rgba(0.718, 0.110, 0.110, 0.9)

        Row {
            id: errorRow
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 16 }
            spacing: 12

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                code: Icons.alertCircle
                size: 24
                color: "white"
            }

            AppText {
                objectName: "tvErrorText"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 24 - 12
                text: page.playback ? page.playback.errorMessage : ""
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 16
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }

    Loader {
        objectName: "tvIndicatorLoader"
        active: page.playback !== null && page.playback.isPlaying
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: page.height * 0.15 / 2 }
        opacity: page.controlsVisible ? 0 : 1
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 500 } }

        sourceComponent: TvPlayingIndicator {
            objectName: "tvPlayingIndicator"
            heightsAt: (ms) => page.controller.indicatorHeights(ms)
        }
    }

    TvPlayerControls {
        id: controls
        objectName: "tvPlayerControls"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        controller: page.controller
        opacity: page.controlsVisible ? 1 : 0
        enabled: page.controlsVisible
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 500 } }
    }

    Rectangle {
        objectName: "tvKeyHint"
        anchors { right: parent.right; bottom: parent.bottom; margins: 24 }
        width: hintRow.implicitWidth + 32
        height: hintRow.implicitHeight + 16
        radius: 20
        color: Qt.rgba(0, 0, 0, 0.6)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.25)
        opacity: page.controlsVisible ? 0 : 0.7
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 400 } }

        Row {
            id: hintRow
            anchors.centerIn: parent
            spacing: 8

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                // arrow-up
                code: 61787
                size: 14
                color: "white"
            }

            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: "아무 키 — 메뉴 보기"
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 12
            }
        }
    }
}
