import QtQuick
import Lumo

// The first-run steps' top bar: a back arrow and, at the end, any actions.
Rectangle {
    id: bar

    property bool showBack: true
    property bool backEnabled: true
    default property alias actions: actionRow.data

    signal back()

    implicitHeight: 56
    color: OnboardingPalette.background

    IconButton {
        objectName: "onboardingBack"
        anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
        visible: bar.showBack
        enabled: bar.backEnabled
        code: Icons.arrowLeft
        iconSize: 22
        color: "white"
        onClicked: bar.back()
    }

    Row {
        id: actionRow
        anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
    }
}
