import QtQuick
import Lumo

// The square letter badge in front of a question ("Q") or an answer ("A").
Rectangle {
    property string letter
    property color foreground
    property color background

    width: 24
    height: 24
    radius: 6
    color: background

    AppText {
        anchors.centerIn: parent
        text: parent.letter
        color: parent.foreground
        font: Theme.withWeight(Theme.bodySmall, Font.Bold)
    }
}
