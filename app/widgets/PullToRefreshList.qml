import QtQuick
import Lumo

// A list that refreshes when pulled down past its top: releasing the pull
// beyond `threshold` emits refresh() once, and a spinner stays above the
// first row while `refreshing` is true (the owner sets it while it loads).
// A grid gets the same pull from PullToRefresh directly.
ListView {
    id: list

    property alias refreshing: pull.refreshing
    property alias threshold: pull.threshold
    // A pull far enough to refresh on release.
    readonly property alias armed: pull.armed

    signal refresh()

    boundsBehavior: Flickable.DragOverBounds

    PullToRefresh {
        id: pull
        flickable: list
        onRefresh: list.refresh()
    }
}
