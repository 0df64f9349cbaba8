import QtQuick
import Lumo

// The moods as pills in a wrapping row, in list order; a selected one is
// tinted with a check mark. A tap hands the word to `tapped`; the selection
// is the caller's.
Flow {
    id: selector

    property var moods: []
    property var selectedMoods: []

    signal tapped(string mood)

    spacing: 10

    Repeater {
        model: selector.moods

        Rectangle {
            id: chip
            required property string modelData
            readonly property bool selected: selector.selectedMoods.indexOf(modelData) >= 0

            objectName: "mood_" + modelData
            width: content.implicitWidth + 40
            height: content.implicitHeight + 24
            radius: 24
            color: selected ? OnboardingPalette.tint(OnboardingPalette.accent, 0.15) : OnboardingPalette.card
            border.width: selected ? 1.5 : 1
            border.color: selected ? OnboardingPalette.accent : OnboardingPalette.tint(OnboardingPalette.secondary, 0.2)
            Behavior on color { ColorAnimation { duration: 150 } }
            Behavior on width { NumberAnimation { duration: 150 } }

            Row {
                id: content
                anchors.centerIn: parent
                spacing: 6

                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: chip.selected
                    code: Icons.check
                    size: 16
                    color: OnboardingPalette.accent
                }

                OnboardingText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: chip.modelData
                    color: chip.selected ? "white" : OnboardingPalette.secondary
                    font.pixelSize: 14
                    font.weight: Font.Medium
                }
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: selector.tapped(chip.modelData)
            }
        }
    }
}
