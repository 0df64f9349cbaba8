import QtQuick
import Lumo

// One lumolist of the TV home's fallback row: the 200 x 200 cover, the emoji
// and title, the description (already without markup) on at most two lines
// and the song count; it grows and shows its border while focused.
TvFocusable {
    id: card

    property string title
    property string emoji
    property string description
    property string coverUrl
    property int songCount: 0

    focusScale: 1.08
    borderRadius: 16

    Column {
        width: 200

        TvCardCover {
            width: 200
            height: 200
            radius: 12
            url: card.coverUrl
        }

        Item { width: 1; height: 8 }

        Column {
            x: 8
            width: parent.width - 16
            spacing: 4

            AppText {
                objectName: "tvCardTitle"
                width: parent.width
                text: card.emoji + " " + card.title
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            AppText {
                objectName: "tvCardDescription"
                width: parent.width
                text: card.description
                color: Qt.rgba(1, 1, 1, 0.6)
                font.family: Theme.fontFamily
                font.pixelSize: 12
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }

            AppText {
                objectName: "tvCardCount"
                text: card.songCount + "곡"
                color: Qt.rgba(1, 1, 1, 0.4)
                font.family: Theme.fontFamily
                font.pixelSize: 11
            }
        }
    }
}
