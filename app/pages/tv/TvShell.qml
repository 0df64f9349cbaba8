import QtQuick
import Lumo

// The TV home route: the TV layout around the TV home. A lumolist picked on
// the home plays and opens the TV player (TvShellController).
FocusScope {
    id: shell
    objectName: "tvShell"

    property AppContainer container: null
    property alias controller: controller

    TvShellController {
        id: controller
        container: shell.container
    }

    TvLayout {
        id: layout
        anchors.fill: parent
        focus: true
        container: shell.container
        onRequestContentFocus: home.requestFocusFirstCard()
        onNavFocusReady: (node) => home.requestNavFocus = () => node.forceActiveFocus()

        TvHomePage {
            id: home
            objectName: "tvHomePage"
            anchors.fill: parent
            container: shell.container
            onPlaylistTapped: (playlist) => controller.playPlaylist(playlist)
        }
    }
}
