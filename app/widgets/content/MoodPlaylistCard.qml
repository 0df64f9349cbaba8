import QtQuick
import Lumo

// A lumolist as a square cover (rounded 16, a soft shadow) with a 10% veil
// and its description in a pill at the top left, then the name in at most
// two lines and "총 {n}곡". The description comes without markup; an empty
// one still shows its (empty) pill.
Item {
    id: card

    property string title
    property string description
    property string coverUrl
    property int songCount: 0

    signal tapped()

    implicitWidth: 160
    implicitHeight: column.implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: title

    Column {
        id: column
        width: card.width

        Item {
            width: card.width
            height: card.width

            // A faint 4-pixel glow of the cover, 2 pixels down (tools/shadows).
            Shadow {
                anchors.fill: cover
                margin: 24
                offsetY: 2
                source: "qrc:/assets/images/mood-card-shadow.png"
                border { left: 44; right: 44; top: 44; bottom: 44 }
            }

            ImageWithFallback {
                id: cover
                anchors.fill: parent
                imageUrl: card.coverUrl
                borderRadius: 16
            }

            Rectangle {
                anchors.fill: parent
                radius: 16
                color: Qt.rgba(0, 0, 0, 0.1)
            }

            Rectangle {
                objectName: "moodCardPill"
                x: 8
                y: 8
                width: Math.min(pillText.implicitWidth + 16, parent.width - 16)
                height: pillText.implicitHeight + 6
                radius: height / 2
                color: Qt.rgba(0, 0, 0, 0.5)

                AppText {
                    id: pillText
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.parent.width - 32)
                    text: card.description
                    elide: Text.ElideRight
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: 10
                    font.weight: Font.Medium
                }
            }
        }

        Item { width: 1; height: 8 }

        AppText {
            width: card.width
            text: card.title
            font: Theme.withWeight(Theme.bodyMedium, Font.Bold)
            color: Theme.onSurface
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }

        Item { width: 1; height: 2 }

        AppText {
            text: "총 " + card.songCount + "곡"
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
