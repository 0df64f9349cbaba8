import QtQuick
import Lumo

// The presets as square cards, three to a row, as tall as their content (the
// page scrolls). The selected card is tinted with a check badge; a tap hands
// the card's preset to `tapped`.
Grid {
    id: grid

    // The presets (presetResponse values).
    property var presets: []
    property string selectedType: ""

    signal tapped(presetResponse preset)

    readonly property real cell: Math.floor((width - 2 * spacing) / 3)

    // The outline font's code point for a business type.
    function iconForType(type) {
        switch (type) {
        case "cafe_general": return 62019
        case "cafe_study": return 61878
        case "restaurant_casual": return 62838
        case "restaurant_fine": return 61939
        case "fitness": return 62093
        case "yoga": return 62292
        case "fashion": return 62662
        case "beauty": return 62696
        case "bar": return 62873
        case "medical": return 62725
        case "hotel": return 61847
        case "convenience": return 62729
        case "personal": return 62820
        }
        return 61901
    }

    columns: 3
    spacing: 12

    Repeater {
        model: grid.presets

        Rectangle {
            id: card
            required property presetResponse modelData
            readonly property bool selected: modelData.businessType === grid.selectedType

            objectName: "businessType_" + modelData.businessType
            width: grid.cell
            height: grid.cell
            radius: 16
            color: selected ? OnboardingPalette.tint(OnboardingPalette.accent, 0.1) : OnboardingPalette.card
            border.width: selected ? 2 : 1
            border.color: selected ? OnboardingPalette.accent : OnboardingPalette.tint(OnboardingPalette.secondary, 0.2)
            Behavior on color { ColorAnimation { duration: 200 } }
            Behavior on border.color { ColorAnimation { duration: 200 } }

            Column {
                anchors.centerIn: parent
                width: parent.width - 16
                spacing: 8

                Icon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    code: grid.iconForType(card.modelData.businessType)
                    size: 32
                    color: card.selected ? OnboardingPalette.accent : OnboardingPalette.secondary
                    Behavior on color { ColorAnimation { duration: 200 } }
                }

                OnboardingText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: card.modelData.presetName
                    color: card.selected ? "white" : OnboardingPalette.secondary
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }

            Rectangle {
                anchors { top: parent.top; right: parent.right; margins: 8 }
                width: 20
                height: 20
                radius: 10
                color: OnboardingPalette.accent
                opacity: card.selected ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 200 } }

                Icon {
                    anchors.centerIn: parent
                    code: Icons.check
                    size: 14
                    color: "white"
                }
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: grid.tapped(card.modelData)
            }
        }
    }
}
