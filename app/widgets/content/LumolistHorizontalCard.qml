import QtQuick
import Lumo

// A lumolist as a cover with its name and song count, exactly `width` wide:
// the square cover (rounded 12, a soft shadow), the name in at most two
// lines in a box always two lines high, so one-line names line up with the
// others, then "{n}곡".
Item {
    id: card

    property string title
    property string imageUrl
    property int songCount: 0

    signal tapped()

    implicitWidth: 140
    implicitHeight: column.implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: title

    Column {
        id: column
        width: card.width

        Item {
            width: card.width
            height: card.width

            // A faint 3-pixel glow of the cover, 2 pixels down (tools/shadows).
            Shadow {
                anchors.fill: cover
                margin: 18
                offsetY: 2
                source: "qrc:/assets/images/lumolist-card-shadow.png"
                border { left: 33; right: 33; top: 33; bottom: 33 }
            }

            ImageWithFallback {
                id: cover
                anchors.fill: parent
                imageUrl: card.imageUrl
                borderRadius: 12
            }
        }

        Item { width: 1; height: 8 }

        AppText {
            objectName: "lumolistCardTitle"
            width: card.width
            height: font.pixelSize > 0 ? font.pixelSize * 2.8 : font.pointSize * 2.8
            text: card.title
            font: Theme.withWeight(Theme.bodySmall, Font.DemiBold)
            color: Theme.onSurface
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            verticalAlignment: Text.AlignTop
        }

        Item { width: 1; height: 2 }

        AppText {
            text: card.songCount + "곡"
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.onSurfaceVariant
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: card.tapped()
    }
}
