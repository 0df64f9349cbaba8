import QtQuick
import Lumo

// The start-up view: the splash until the start-up sequence is done, then the
// root view for the rest of the run.
Item {
    id: root
    required property BootstrapApp bootstrap

    Loader {
        anchors.fill: parent
        sourceComponent: root.bootstrap.ready ? rootView : splash
    }

    Component {
        id: splash
        // The splash's own completion does nothing: only the end of the
        // start-up replaces it.
        SplashPage {
            timings: root.bootstrap.splashTimings
        }
    }

    Component {
        id: rootView
        LumoMusicApp {
            container: root.bootstrap.container
        }
    }
}
