import QtQuick
import Lumo

// The root view: installs the application-wide rules (RootViewController),
// lets the theme follow the application state, and wraps the routed content
// once in the background-mode wrapper. Inside the wrapper's panel the overlay
// host draws dialogs, sheets, the snack bar and the toast above every screen.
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

    RootViewController {
        container: root.container
    }

    DesktopFullscreenWrapper {
        anchors.fill: parent
        container: root.container

        OverlayHost {
            anchors.fill: parent
            controller: root.container ? root.container.overlayProvider : null
            appNotifier: root.container ? root.container.appProvider : null
            // A snack bar stays above the shell's tab bar (56 and its divider).
            snackBarBottomMargin: root.container && root.container.routerProvider.tabBarShown ? 57 : 0

            RouterView {
                anchors.fill: parent
                focus: true
                router: root.container ? root.container.routerProvider : null
                container: root.container
            }
        }
    }
}
