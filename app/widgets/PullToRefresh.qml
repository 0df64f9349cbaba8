import QtQuick
import Lumo

// Pull-to-refresh for any Flickable, a ListView or a GridView: releasing a
// pull beyond `threshold` past the top emits refresh() once, and a spinner
// stays at the top while `refreshing` is true (the owner sets it while it
// loads). Declared inside the view it serves:
//
//   GridView {
//       id: grid
//       boundsBehavior: Flickable.DragOverBounds
//       PullToRefresh { flickable: grid; refreshing: model.busy; onRefresh: model.reload() }
//   }
Item {
    id: pull

    property Flickable flickable: null
    property bool refreshing: false
    property real threshold: 64
    // How far the view is pulled past its top.
    readonly property real distance: flickable ? -flickable.contentY + flickable.originY - flickable.topMargin : 0
    // A pull far enough to refresh on release.
    readonly property bool armed: distance > threshold

    signal refresh()

    width: 0
    height: 0

    // Decided at release: a pull that went back under the threshold first
    // refreshes nothing.
    property bool _armedAtRelease: false

    Connections {
        target: pull.flickable
        function onDraggingChanged() {
            if (pull.flickable.dragging) {
                pull._armedAtRelease = false
            } else if (pull._armedAtRelease && !pull.refreshing) {
                pull._armedAtRelease = false
                pull.refresh()
            }
        }
        function onContentYChanged() {
            if (pull.flickable.dragging)
                pull._armedAtRelease = pull.armed
        }
    }

    // Over the view, not inside its moving content.
    Spinner {
        objectName: "pullSpinner"
        parent: pull.flickable
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
        y: 16
        z: 2
        visible: pull.flickable !== null
                 && (pull.refreshing || (pull.flickable.dragging && pull.distance > 8))
        opacity: pull.refreshing ? 1 : Math.min(1, pull.distance / pull.threshold)
    }
}
