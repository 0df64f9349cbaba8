import QtQuick
import Lumo

// A pill with a check box and its label, for choices that add up.
Rectangle {
    id: chip

    property string text
    property bool selected: false

    signal clicked()

    implicitWidth: content.implicitWidth + 40
    implicitHeight: content.implicitHeight + 24
    radius: 24
    color: selected ? OnboardingPalette.tint(OnboardingPalette.accent, 0.15) : OnboardingPalette.card
    border.width: selected ? 1.5 : 1
    border.color: selected ? OnboardingPalette.accent : OnboardingPalette.tint(OnboardingPalette.secondary, 0.2)
    opacity: enabled ? 1 : 0.5
    Behavior on color { ColorAnimation { duration: 150 } }

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 8

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            code: chip.selected ? Icons.checkSquare : Icons.square
            size: 18
            color: chip.selected ? OnboardingPalette.accent : OnboardingPalette.secondary
        }

        OnboardingText {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            color: chip.selected ? "white" : OnboardingPalette.secondary
            font.pixelSize: 14
            font.weight: Font.Medium
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.clicked()
    }
}
