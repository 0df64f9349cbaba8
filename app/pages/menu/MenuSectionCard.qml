import QtQuick
import Lumo

// A titled card of menu rows: a small bold dimmed title with letter spacing
// over a card with corners of radius 16, a divider-coloured border and the
// surface-container colour. The rows (MenuItem) are its children, top to
// bottom; each draws the divider between it and the row above.
Column {
    id: section

    property string title
    default property alias items: rows.data

    spacing: 8

    AppText {
        objectName: "menuSectionTitle"
        leftPadding: 8
        text: section.title
        color: Theme.onSurfaceVariant
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySmall.pixelSize
        font.weight: Font.Bold
        font.letterSpacing: 0.8
    }

    Rectangle {
        width: section.width
        height: rows.height
        radius: 16
        color: Theme.surfaceContainer
        border.width: 1
        border.color: Theme.divider
        clip: true

        Column {
            id: rows
            width: parent.width
        }
    }
}
