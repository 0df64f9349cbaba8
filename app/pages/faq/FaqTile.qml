import QtQuick
import Lumo

// One question of the FAQ: the Q badge and the question; tapped, it opens to
// the A badge and the answer, and tapped again it closes. Each tile opens on
// its own.
ExpandableTile {
    id: tile

    property string question
    property string answer

    title: question
    titleFont: Theme.withWeight(Theme.bodyMedium, Font.DemiBold)
    horizontalPadding: 12
    contentHorizontalPadding: 12
    contentBottomPadding: 16

    leading: Component {
        FaqBadge {
            objectName: "faqQBadge"
            letter: "Q"
            foreground: Theme.primary
            background: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.1)
        }
    }

    Item {
        objectName: "faqAnswer"
        width: parent.width
        height: Math.max(aBadge.height, answerText.implicitHeight)

        FaqBadge {
            id: aBadge
            anchors { left: parent.left; top: parent.top }
            letter: "A"
            foreground: Theme.dark ? "#22D3EE" : "#0891B2"
            background: Theme.dark ? Qt.rgba(0x06 / 255, 0xB6 / 255, 0xD4 / 255, 0.15) : "#ECFEFF"
        }

        AppText {
            id: answerText
            anchors { left: aBadge.right; leftMargin: 12; right: parent.right; top: parent.top }
            text: tile.answer
            color: Theme.onSurfaceVariant
            font: Theme.bodyMedium
            lineHeight: 1.5
            wrapMode: Text.Wrap
        }
    }
}
