import QtQuick
import Lumo

// One lumolist of a theme row on the TV home: the 150 x 150 cover, the name
// on one line and the song count; it grows and shows its border while focused.
TvFocusable {
    id: card

    property string name
    property string coverUrl
    property int songCount: 0

    focusScale: 1.08
    borderRadius: 16

    Column {
        width: 150

        TvCardCover {
            width: 150
            height: 150
            radius: 10
            url: card.coverUrl
        }

        Item { width: 1; height: 8 }

        AppText {
            objectName: "tvCardName"
            width: parent.width
            text: card.name
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        Item { width: 1; height: 2 }

        AppText {
            objectName: "tvCardCount"
            text: card.songCount + "곡"
            color: Qt.rgba(1, 1, 1, 0.4)
            font.family: Theme.fontFamily
            font.pixelSize: 11
        }
    }
}
