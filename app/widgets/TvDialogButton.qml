import QtQuick
import Lumo

// One button of a TV alert: accent border and tint while focused, red when
// destructive. Tap or the key-down of Select or Enter emits pressed().
FocusScope {
    id: button

    property string label
    property bool isDestructive: false

    signal pressed()

    readonly property color accent: isDestructive ? "#EF5350" : Theme.primary
    readonly property color textColor: isDestructive ? "#E57373" : Theme.onSurface

    implicitWidth: text.implicitWidth + 48
    implicitHeight: text.implicitHeight + 28
    activeFocusOnTab: true
    DirectionalFocus.focusable: true
    Accessible.role: Accessible.Button
    Accessible.name: label

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: button.activeFocus ? Qt.rgba(button.accent.r, button.accent.g, button.accent.b, 0.18)
                                  : Qt.rgba(1, 1, 1, 0.05)
        border.width: 3
        border.color: button.activeFocus ? button.accent : "transparent"
        Behavior on color { ColorAnimation { duration: 200 } }
        Behavior on border.color { ColorAnimation { duration: 200 } }
    }

    AppText {
        id: text
        anchors.centerIn: parent
        text: button.label
        color: button.textColor
        font.family: Theme.fontFamily
        font.pixelSize: 16
        font.weight: Font.DemiBold
    }

    MouseArea {
        anchors.fill: parent
        onClicked: button.pressed()
    }

    Keys.onPressed: (event) => {
        const isSelect = event.key === Qt.Key_Select || event.key === Qt.Key_Return || event.key === Qt.Key_Enter
        event.accepted = isSelect && !event.isAutoRepeat
        if (event.accepted)
            button.pressed()
    }
}
