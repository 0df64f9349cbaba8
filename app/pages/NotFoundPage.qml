import QtQuick
import Lumo

// What the router shows for a location that no route has: the location.
AppScaffold {
    id: page
    objectName: "notFoundPage"

    property AppContainer container: null
    // The router's page: name, location, params, extra (RouterPage::toVariant).
    property var route: ({})
    property bool canGoBack: false

    title: route.name || ""
    showBackButton: canGoBack

    Column {
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 8

        AppText {
            width: parent.width
            text: page.route.name || ""
            color: Theme.onSurface
            font: Theme.withWeight(Theme.titleMedium, Font.Bold)
            horizontalAlignment: Text.AlignHCenter
        }

        AppText {
            objectName: "notFoundLocation"
            width: parent.width
            text: page.route.location || page.route.path || ""
            color: Theme.muted
            font: Theme.bodyMedium
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAnywhere
        }
    }
}
