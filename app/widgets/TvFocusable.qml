import QtQuick
import Lumo

// Makes its content reachable by the remote: a focus scope that shows its
// focus (primary border 3 wide, growth to focusScale) and emits select() on
// the key-down of Select or Enter. The arrows are left to DirectionalFocus.
//
// keyFilter, when set, sees every key event first as keyFilter(event, kind)
// with kind "down", "repeat" or "up"; returning true marks it handled and
// stops the rule here. Callers that move focus themselves call
// forceActiveFocus() on this item.
FocusScope {
    id: focusable

    default property alias child: content.data
    property bool autofocus: false
    property real focusScale: 1
    property real borderRadius: 8
    property var keyFilter: null
    readonly property bool focused: activeFocus

    signal select()

    implicitWidth: (content.children.length > 0 ? content.children[0].implicitWidth : 0) + 6
    implicitHeight: (content.children.length > 0 ? content.children[0].implicitHeight : 0) + 6
    activeFocusOnTab: true
    DirectionalFocus.focusable: true

    scale: focused ? focusScale : 1
    Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

    Item {
        id: content
        anchors { fill: parent; margins: 3 }
    }

    Rectangle {
        objectName: "tvFocusBorder"
        anchors.fill: parent
        radius: focusable.borderRadius
        color: "transparent"
        border.width: 3
        border.color: focusable.focused ? Theme.primary : "transparent"
        Behavior on border.color { ColorAnimation { duration: 200 } }
    }

    function _filtered(event, kind) {
        return typeof keyFilter === "function" && keyFilter(event, kind) === true // qmllint disable type
    }

    Keys.onPressed: (event) => {
        if (_filtered(event, event.isAutoRepeat ? "repeat" : "down")) {
            event.accepted = true
            return
        }
        const isSelect = event.key === Qt.Key_Select || event.key === Qt.Key_Return || event.key === Qt.Key_Enter
        event.accepted = isSelect && !event.isAutoRepeat
        if (event.accepted)
            focusable.select()
    }

    Keys.onReleased: (event) => {
        event.accepted = _filtered(event, "up")
    }

    Component.onCompleted: if (autofocus) Qt.callLater(() => DirectionalFocus.claimAutofocus()) // qmllint disable type
}
