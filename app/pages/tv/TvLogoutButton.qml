import QtQuick
import Lumo

// The TV account screen's one control: a logout icon and "로그아웃" in light
// red. Select or Enter emit select(); arrow left hands the focus back to the
// previous control (towards the rail). Both are used here; the key-up and
// other keys go on.
TvFocusable {
    id: button

    readonly property color red: "#FF8A80"

    borderRadius: 12
    Accessible.role: Accessible.Button
    Accessible.name: "로그아웃"

    keyFilter: (event, kind) => {
        if (kind !== "down" || event.key !== Qt.Key_Left)
            return false
        const previous = button.nextItemInFocusChain(false)
        if (previous && previous !== button)
            previous.forceActiveFocus()
        return true
    }

    // Fills the width the screen gives the button.
    Rectangle {
        anchors.fill: parent
        implicitWidth: row.implicitWidth + 48
        implicitHeight: row.implicitHeight + 32
        radius: 12
        color: Qt.rgba(1, 1, 1, 0.05)

        Row {
            id: row
            anchors { left: parent.left; leftMargin: 24; verticalCenter: parent.verticalCenter }
            spacing: 16

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                code: 62384 // log-out
                size: 24
                color: button.red
            }

            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: "로그아웃"
                color: button.red
                font.family: Theme.fontFamily
                font.pixelSize: 18
            }
        }
    }
}
