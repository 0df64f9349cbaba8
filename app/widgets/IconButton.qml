import QtQuick
import Lumo

// A round icon button with a 48 x 48 tap area.
Item {
    id: button

    property int code: 0
    property real iconSize: 24
    property color color: Theme.onSurface
    // Shown while the pointer rests on the button.
    property string toolTip

    signal clicked()

    implicitWidth: 48
    implicitHeight: 48
    opacity: enabled ? 1 : 0.38
    Accessible.role: Accessible.Button
    Accessible.name: toolTip

    Rectangle {
        anchors.centerIn: parent
        width: 40
        height: 40
        radius: 20
        color: button.color
        opacity: area.pressed ? 0.12 : area.containsMouse ? 0.08 : 0
    }

    Icon {
        anchors.centerIn: parent
        code: button.code
        size: button.iconSize
        color: button.color
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }

    AppToolTip {
        visible: button.toolTip !== "" && area.containsMouse
        text: button.toolTip
    }
}
