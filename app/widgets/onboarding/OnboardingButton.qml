import QtQuick
import Lumo

// The full-width accent button at the bottom of the first-run screens; busy,
// it shows a spinner and takes no press.
Rectangle {
    id: button

    property string text
    property bool busy: false
    property int fontSize: 18

    signal clicked()

    implicitHeight: 56
    radius: 12
    color: enabled ? OnboardingPalette.accent : OnboardingPalette.tint(OnboardingPalette.accent, 0.3)
    Accessible.role: Accessible.Button
    Accessible.name: text

    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: "white"
        opacity: area.pressed ? 0.12 : area.containsMouse ? 0.06 : 0
    }

    OnboardingText {
        anchors.centerIn: parent
        visible: !button.busy
        text: button.text
        color: button.enabled ? "white" : Qt.rgba(1, 1, 1, 0.5)
        font.pixelSize: button.fontSize
        font.weight: Font.DemiBold
    }

    Spinner {
        anchors.centerIn: parent
        visible: button.busy
        width: 24
        height: 24
        color: "white"
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: button.enabled && !button.busy
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
