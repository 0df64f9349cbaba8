import QtQuick
import Lumo

// The theme's switch. It shows `checked` and only asks for a change through
// toggled(value); the owner of the value decides.
Item {
    id: control

    property bool checked: false

    signal toggled(bool value)

    implicitWidth: 52
    implicitHeight: 32
    opacity: enabled ? 1 : 0.38
    activeFocusOnTab: true
    Accessible.role: Accessible.CheckBox
    Accessible.checked: checked

    Rectangle {
        id: track
        anchors.fill: parent
        radius: height / 2
        color: control.checked ? Theme.switchTrackOn : Theme.switchTrackOff
        border.width: control.checked ? 0 : 2
        border.color: Theme.switchThumbOff
        Behavior on color { ColorAnimation { duration: 150 } }
    }

    Rectangle {
        readonly property real diameter: control.checked ? 24 : 16
        width: diameter
        height: diameter
        radius: diameter / 2
        anchors.verticalCenter: parent.verticalCenter
        x: control.checked ? control.width - 4 - diameter : 8
        color: control.checked ? Theme.switchThumbOn : Theme.switchThumbOff
        Behavior on x { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: control.toggled(!control.checked)
    }

    Keys.onPressed: (event) => {
        event.accepted = event.key === Qt.Key_Space
        if (event.accepted && !event.isAutoRepeat)
            control.toggled(!control.checked)
    }
}
