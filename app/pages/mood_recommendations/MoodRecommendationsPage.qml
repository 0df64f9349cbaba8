import QtQuick
import Lumo

// Every lumolist of the service, two to a row, fetched again each time the
// screen opens while a held list stays on screen. Pulled down, the grid
// fetches the list again; a tap on a card opens its sheet.
AppScaffold {
    id: page
    objectName: "moodRecommendationsPage"

    property AppContainer container: null
    // The controller comes from the container; a test may hand in its own.
    property MoodRecommendationsController controller: ownController
    readonly property int view: controller.view

    title: "분위기별 추천 전체보기"

    MoodRecommendationsController {
        id: ownController
        container: page.container
    }

    // The list is fetched once the page is on screen.
    Component.onCompleted: Qt.callLater(() => page.controller.start()) // qmllint disable type

    Spinner {
        objectName: "moodRecommendationsSpinner"
        anchors.centerIn: parent
        visible: page.view === MoodRecommendationsController.Spinner
    }

    EmptyState {
        objectName: "moodRecommendationsEmpty"
        anchors.fill: parent
        visible: page.view === MoodRecommendationsController.Error || page.view === MoodRecommendationsController.Empty
        icon: page.controller.emptyIcon
        title: page.controller.emptyTitle
        subtitle: page.controller.emptySubtitle
        actionLabel: page.controller.emptyActionLabel
        action: () => page.controller.refresh()
    }

    CardGrid {
        id: grid
        objectName: "moodRecommendationsGrid"
        anchors.fill: parent
        visible: page.view === MoodRecommendationsController.Grid
        model: page.controller.lumolists

        PullToRefresh {
            flickable: grid
            refreshing: page.controller.refreshing
            onRefresh: page.controller.refresh()
        }

        delegate: Item {
            id: slot
            required property lumolistCard modelData
            required property int index
            width: grid.cellWidth
            height: grid.cellHeight

            MoodPlaylistCard {
                objectName: "moodPlaylistCard"
                x: grid.cardX(slot.index)
                width: grid.cardWidth
                title: slot.modelData.title
                description: slot.modelData.description
                coverUrl: slot.modelData.coverUrl
                songCount: slot.modelData.songCount
                onTapped: page.controller.openLumolist(slot.modelData.id)
            }
        }
    }
}
