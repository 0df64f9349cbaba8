import QtQuick
import Lumo

// One home theme's lumolists in the server's order, two to a row, under the
// theme's name once the theme is known. A tap on a card opens its sheet. The
// screen has no pull-to-refresh: the home tab refreshes the themes.
AppScaffold {
    id: page
    objectName: "themeDetailPage"

    property AppContainer container: null
    // The route's path parameter.
    property string themeId
    // The controller comes from the container; a test may hand in its own.
    property ThemeDetailController controller: ownController
    readonly property int view: controller.view

    title: controller.title

    ThemeDetailController {
        id: ownController
        container: page.container
        themeId: page.themeId
    }

    // The themes are looked at once the page is on screen.
    Component.onCompleted: Qt.callLater(() => page.controller.start()) // qmllint disable type

    Spinner {
        objectName: "themeDetailSpinner"
        anchors.centerIn: parent
        visible: page.view === ThemeDetailController.Spinner
    }

    EmptyState {
        objectName: "themeDetailEmpty"
        anchors.fill: parent
        visible: page.view === ThemeDetailController.NotFound || page.view === ThemeDetailController.Empty
        icon: page.controller.emptyIcon
        title: page.controller.emptyTitle
        subtitle: page.controller.emptySubtitle
    }

    CardGrid {
        id: grid
        objectName: "themeDetailGrid"
        anchors.fill: parent
        visible: page.view === ThemeDetailController.Grid
        model: page.controller.lumolists

        delegate: Item {
            id: slot
            required property lumolistCard modelData
            required property int index
            width: grid.cellWidth
            height: grid.cellHeight

            LumolistHorizontalCard {
                objectName: "themeLumolistCard"
                x: grid.cardX(slot.index)
                width: grid.cardWidth
                title: slot.modelData.title
                imageUrl: slot.modelData.coverUrl
                songCount: slot.modelData.songCount
                onTapped: page.controller.openLumolist(slot.modelData.id)
            }
        }
    }
}
