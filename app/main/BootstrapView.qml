import QtQuick
import Lumo

// The start-up view: the splash until the start-up sequence is done, then the
// root view for the rest of the run.
//
// The splash's first frame is drawn before the root view's types are loaded:
// they load when the sequence is done, as the root view is made.
Item {
    id: root
    required property BootstrapApp bootstrap

    readonly property url rootViewUrl: Qt.resolvedUrl("../app/LumoMusicApp.qml")

    Loader {
        id: view
        objectName: "bootstrapContent"
        anchors.fill: parent
        sourceComponent: splash
    }

    Connections {
        target: root.bootstrap
        function onReadyChanged() {
            if (root.bootstrap.ready)
                view.setSource(root.rootViewUrl, { container: root.bootstrap.container })
        }
    }

    Component {
        id: splash
        // The splash's own completion does nothing: only the end of the
        // start-up replaces it.
        SplashPage {
            timings: root.bootstrap.splashTimings
            onComplete: function() {}
        }
    }
}
