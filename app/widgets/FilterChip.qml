import QtQuick
import Lumo

// A choice chip of a filter row: a rounded label, filled with the primary
// colour while selected, outlined otherwise. Tapping it, selected or not,
// emits clicked().
Rectangle {
    id: chip

    property string text
    property bool selected: false

    signal clicked()

    implicitWidth: label.implicitWidth + 28
    implicitHeight: 32
    radius: height / 2
    color: selected ? Theme.primary : "transparent"
    border.width: selected ? 0 : 1
    border.color: Theme.divider
    activeFocusOnTab: true
    Accessible.role: Accessible.RadioButton
    Accessible.name: text
    Accessible.checked: selected

    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: chip.selected ? Theme.onPrimary : Theme.onSurface
        opacity: area.pressed ? 0.12 : area.containsMouse || chip.activeFocus ? 0.06 : 0
    }

    AppText {
        id: label
        anchors.centerIn: parent
        text: chip.text
        color: chip.selected ? Theme.onPrimary : Theme.onSurface
        font: chip.selected ? Theme.withWeight(Theme.labelLarge, Font.DemiBold) : Theme.labelLarge
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: chip.clicked()
    }

    Keys.onPressed: (event) => {
        const select = event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space
        event.accepted = select
        if (select && !event.isAutoRepeat)
            chip.clicked()
    }
}
