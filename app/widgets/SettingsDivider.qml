import QtQuick
import Lumo

// The thin line between two rows of a SettingsSection's card.
Rectangle {
    width: parent ? parent.width : 0
    height: 1
    color: Theme.divider
}
