import QtQuick
import QtQuick.Controls
import Lumo

// A one-line search field. `text` is the caller's controller; edited(text)
// follows every user edit and the clear button (edited("") once). Text the
// caller sets shows or hides the clear button without edited.
Item {
    id: search

    property string hintText
    property alias text: field.text
    readonly property bool holdsText: field.length > 0
    property alias field: field

    signal edited(string text)

    implicitWidth: 200
    implicitHeight: field.implicitHeight

    TextField {
        id: field
        anchors.fill: parent
        placeholderText: search.hintText
        placeholderTextColor: Theme.muted
        inputMethodHints: Qt.ImhNone
        color: Theme.onSurface
        font: Theme.bodyLarge
        leftPadding: 16 + 18 + 12
        rightPadding: search.holdsText ? 48 : 16
        topPadding: 12
        bottomPadding: 12
        background: FieldBackground { focused: field.activeFocus }
        onTextEdited: search.edited(text)
    }

    Icon {
        anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
        code: Icons.search
        size: 18
        color: Theme.muted
    }

    IconButton {
        objectName: "searchClearButton"
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        visible: search.holdsText
        code: Icons.x
        iconSize: 16
        color: Theme.muted
        onClicked: {
            field.clear()
            search.edited("")
        }
    }
}
