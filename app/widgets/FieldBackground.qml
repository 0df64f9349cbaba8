import QtQuick
import Lumo

// The filled, outlined box of the theme's text fields.
Rectangle {
    property bool focused: false

    radius: Theme.fieldRadius
    color: Theme.fieldFill
    border.width: 1
    border.color: focused ? Theme.fieldFocusedBorder : Theme.fieldBorder
}
