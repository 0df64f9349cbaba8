import QtQuick
import Lumo

// One button of the TV player's panel: an icon in a focusable box that keeps
// its size when focused. A tap or the select key emits select(); the panel
// first restarts its hide countdown, then acts.
TvFocusable {
    id: button

    property int code: 0
    property real iconSize: 24
    property color iconColor: "white"
    // Room around the icon, inside the focus border.
    property real padding: 12

    focusScale: 1
    borderRadius: (iconSize + 2 * padding + 6) / 2
    Accessible.role: Accessible.Button

    Item {
        implicitWidth: button.iconSize + 2 * button.padding
        implicitHeight: implicitWidth

        Icon {
            anchors.centerIn: parent
            code: button.code
            size: button.iconSize
            color: button.iconColor
        }

        MouseArea {
            anchors.fill: parent
            onClicked: button.select()
        }
    }
}
