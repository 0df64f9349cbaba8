import QtQuick
import Lumo

// The root view: the theme follows the application state, and the routed
// content sits inside the overlay host, which draws dialogs, sheets, the
// snack bar and the toast above every screen. Until the router lands the
// content is the login screen or, once signed in, a plain stand-in.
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

        // Stand-in for the router: the login screen while signed out.
        Loader {
            anchors.fill: parent
            focus: true
            readonly property AuthNotifier auth: root.container ? root.container.authProvider : null
            active: auth !== null
            sourceComponent: auth && auth.isAuthenticated ? signedInView : loginView
        }

        Component {
            id: loginView
            LoginPage { container: root.container }
        }

        Component {
            id: signedInView
            Text {
                objectName: "signedInStandIn"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: "로그인됨"
                color: Theme.onSurface
                font: Theme.headlineSmall
            }
        }
    }
}
