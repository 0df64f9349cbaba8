import QtQuick
import Lumo

// A flat button: only its label, with a light press highlight.
Item {
    id: button

    property string text
    property color color: Theme.primary
    // The label's weight; the label style's own unless the caller sets one.
    property int weight: Theme.labelLarge.weight

    signal clicked()

    implicitWidth: label.implicitWidth + 24
    implicitHeight: Math.max(40, label.implicitHeight + 16)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: text

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: button.color
        opacity: area.pressed ? 0.12 : area.containsMouse || button.activeFocus ? 0.08 : 0
    }

    AppText {
        id: label
        objectName: "textButtonLabel"
        anchors.centerIn: parent
        text: button.text
        color: button.color
        font: Theme.withWeight(Theme.labelLarge, button.weight)
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }

    Keys.onPressed: (event) => {
        const select = event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space
        event.accepted = select
        if (select && !event.isAutoRepeat)
            button.clicked()
    }
}
