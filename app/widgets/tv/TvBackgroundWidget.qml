import QtQuick

// One display background over the whole area it is given. Stand-in until the
// background view with its video cache lands: a still image is shown, a
// video leaves the area to what is behind it (black).
Item {
    id: background

    property string url
    property bool isVideo: false

    Image {
        anchors.fill: parent
        source: background.isVideo ? "" : background.url
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: false
    }
}
