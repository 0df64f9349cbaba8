import QtQuick
import Lumo

// The full-width "확인" at the foot of a detail sheet.
Rectangle {
    id: button

    property string text: "확인"

    signal clicked()

    height: label.implicitHeight + 32
    radius: 16
    color: Theme.primary

    AppText {
        id: label
        anchors.centerIn: parent
        text: button.text
        color: Theme.onPrimary
        font: Theme.withWeight(Theme.bodyLarge, Font.Bold)
    }

    MouseArea {
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
