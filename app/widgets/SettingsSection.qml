import QtQuick
import Lumo

// A titled group of settings rows: a small bold dimmed header over a card
// with corners of radius 16 and a thin divider-coloured border. The rows
// are its children, laid out top to bottom; a caller separates them with
// SettingsDivider.
Column {
    id: section

    property string title
    default property alias rows: card.data

    spacing: 8

    AppText {
        objectName: "settingsSectionHeader"
        leftPadding: 4
        text: section.title
        color: Theme.muted
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySmall.pixelSize
        font.weight: Font.Bold
        font.letterSpacing: 0.8
    }

    Rectangle {
        objectName: "settingsSectionCard"
        width: section.width
        height: card.height
        radius: 16
        color: Theme.surfaceContainer
        border.width: 1
        border.color: Theme.divider
        clip: true

        Column {
            id: card
            width: parent.width
        }
    }
}
