import QtQuick
import Lumo

// A full-width choice row: a ring that holds a dot when selected, and the label.
Rectangle {
    id: tile

    property string text
    property bool selected: false

    signal clicked()

    implicitHeight: label.implicitHeight + 28
    radius: 12
    color: selected ? OnboardingPalette.tint(OnboardingPalette.accent, 0.1) : OnboardingPalette.card
    border.width: 1
    border.color: selected ? OnboardingPalette.accent : OnboardingPalette.tint(OnboardingPalette.secondary, 0.2)
    opacity: enabled ? 1 : 0.5
    Behavior on color { ColorAnimation { duration: 150 } }

    Rectangle {
        id: ring
        anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
        width: 20
        height: 20
        radius: 10
        color: "transparent"
        border.width: 2
        border.color: tile.selected ? OnboardingPalette.accent : OnboardingPalette.secondary

        Rectangle {
            anchors.centerIn: parent
            width: 10
            height: 10
            radius: 5
            color: OnboardingPalette.accent
            visible: tile.selected
        }
    }

    OnboardingText {
        id: label
        anchors { left: ring.right; leftMargin: 12; right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
        text: tile.text
        color: tile.selected ? "white" : OnboardingPalette.secondary
        font.pixelSize: 15
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.clicked()
    }
}
