import QtQuick
import Lumo

// The theme's raised button: primary fill, white label, corner radius 12.
Rectangle {
    id: button

    property string text
    property bool busy: false
    property alias font: label.font

    signal clicked()

    implicitWidth: label.implicitWidth + 2 * Theme.buttonPaddingH
    implicitHeight: label.implicitHeight + 2 * Theme.buttonPaddingV
    radius: Theme.buttonRadius
    color: Theme.buttonBackground
    opacity: enabled ? 1 : 0.38
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: text

    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: Theme.buttonForeground
        opacity: area.pressed ? 0.12 : area.containsMouse || button.activeFocus ? 0.08 : 0
    }

    AppText {
        id: label
        anchors.centerIn: parent
        visible: !button.busy
        text: button.text
        color: Theme.buttonForeground
        font: Theme.labelLarge
    }

    Spinner {
        anchors.centerIn: parent
        visible: button.busy
        color: Theme.buttonForeground
        width: 20
        height: 20
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: !button.busy
        onClicked: button.clicked()
    }

    Keys.onPressed: (event) => {
        const select = event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space
        event.accepted = select
        if (select && !event.isAutoRepeat && !button.busy)
            button.clicked()
    }
}
