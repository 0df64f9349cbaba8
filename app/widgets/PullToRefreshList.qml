import QtQuick
import Lumo

// A list that refreshes when pulled down past its top: releasing the pull
// beyond `threshold` emits refresh() once, and a spinner stays above the
// first row while `refreshing` is true (the owner sets it while it loads).
ListView {
    id: list

    property bool refreshing: false
    property real threshold: 64
    // A pull far enough to refresh on release.
    readonly property bool armed: -contentY + originY > threshold

    signal refresh()

    boundsBehavior: Flickable.DragOverBounds

    // Decided at release: a pull that went back under the threshold first
    // refreshes nothing.
    QtObject {
        id: pull
        property bool armedAtRelease: false
    }
    onDraggingChanged: {
        if (dragging) {
            pull.armedAtRelease = false
        } else if (pull.armedAtRelease && !refreshing) {
            pull.armedAtRelease = false
            refresh()
        }
    }
    onContentYChanged: if (dragging) pull.armedAtRelease = armed

    Spinner {
        objectName: "pullSpinner"
        parent: list
        anchors.horizontalCenter: parent.horizontalCenter
        y: 16
        z: 2
        visible: list.refreshing || (list.dragging && -list.contentY + list.originY > 8)
        opacity: list.refreshing ? 1 : Math.min(1, (-list.contentY + list.originY) / list.threshold)
    }
}
