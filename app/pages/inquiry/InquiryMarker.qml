import QtQuick
import Lumo

// The round letter in front of the question ("Q") or the answer ("A") of
// an inquiry's detail, with its caption.
Row {
    id: marker

    property string letter
    property string caption
    property color foreground
    property color background

    spacing: 8

    Rectangle {
        objectName: "markerBadge"
        width: 24
        height: 24
        radius: 12
        color: marker.background

        AppText {
            anchors.centerIn: parent
            text: marker.letter
            color: marker.foreground
            font.family: Theme.fontFamily
            font.pixelSize: 10
            font.weight: Font.Bold
        }
    }

    AppText {
        objectName: "markerCaption"
        anchors.verticalCenter: parent.verticalCenter
        text: marker.caption
        color: Theme.onSurfaceVariant
        font: Theme.withWeight(Theme.bodySmall, Font.Bold)
    }
}
