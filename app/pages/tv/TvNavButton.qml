import QtQuick
import Lumo

// One item of the TV rail: the icon over its label, tinted while it is the
// shown content's item, framed in the accent colour while it has the focus.
// The rail's keys go to keyFilter first (TvFocusable); Select and Enter
// emit select(), and every other key goes on to the layout.
TvFocusable {
    id: button

    property int icon: 0
    property string label
    property bool selected: false

    readonly property color tint: selected || focused ? Theme.primary : Qt.rgba(1, 1, 1, 0.6)

    borderRadius: 12
    Accessible.role: Accessible.Button
    Accessible.name: label

    Rectangle {
        implicitWidth: 58
        implicitHeight: column.implicitHeight + 20
        radius: 10
        color: button.selected ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.18) : "transparent"
        Behavior on color { ColorAnimation { duration: 200 } }

        Column {
            id: column
            anchors.centerIn: parent
            spacing: 4

            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                code: button.icon
                size: 24
                color: button.tint
                Behavior on color { ColorAnimation { duration: 200 } }
            }

            AppText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: button.label
                color: button.tint
                font.family: Theme.fontFamily
                font.pixelSize: 10
                Behavior on color { ColorAnimation { duration: 200 } }
            }
        }
    }
}
