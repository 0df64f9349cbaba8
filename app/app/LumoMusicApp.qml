import QtQuick
import Lumo

// The root view: the theme follows the application state, and the routed
// content sits inside the overlay host, which draws dialogs, sheets, the
// snack bar and the toast above every screen. Until the router lands the
// content is the application's name.
Rectangle {
    id: root
    objectName: "lumoMusicApp"
    property AppContainer container: null

    color: Theme.background

    Binding {
        target: Theme
        property: "dark"
        value: root.container ? root.container.appProvider.isDark : true
    }

    OverlayHost {
        anchors.fill: parent
        controller: root.container ? root.container.overlayProvider : null
        appNotifier: root.container ? root.container.appProvider : null

        Text {
            anchors.centerIn: parent
            text: "루모뮤직"
            color: Theme.onSurface
            font: Theme.headlineSmall
        }
    }
}
