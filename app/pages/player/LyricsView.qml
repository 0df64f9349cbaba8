import QtQuick
import QtQuick.Controls
import Lumo

// The lyrics in the art square: the text scales with the square's side
// (280 points is the reference), "가사 없음" when there is none.
Rectangle {
    id: view
    objectName: "lyricsView"

    property string lyrics: ""
    property real side: 280

    readonly property real scale: side / 280
    readonly property real fontSize: Math.min(Math.max(14 * scale, 14), 24)
    readonly property real padding: Math.min(Math.max(24 * scale, 24), 40)

    width: side
    height: side
    radius: 24
    color: Qt.rgba(0, 0, 0, 0.85)

    Flickable {
        id: scroller
        visible: view.lyrics.length > 0
        anchors.fill: parent
        anchors.margins: view.padding
        clip: true
        contentWidth: width
        contentHeight: Math.max(lyricsText.implicitHeight, height)
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        AppText {
            id: lyricsText
            objectName: "lyricsText"
            width: scroller.width
            y: Math.max(0, (scroller.height - implicitHeight) / 2)
            text: view.lyrics
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: Qt.rgba(1, 1, 1, 0.9)
            font.family: Theme.fontFamily
            font.pixelSize: view.fontSize
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1.8
        }
    }

    AppText {
        objectName: "noLyricsText"
        visible: view.lyrics.length === 0
        anchors.centerIn: parent
        text: "가사 없음"
        color: Qt.rgba(1, 1, 1, 0.5)
        font.family: Theme.fontFamily
        font.pixelSize: view.fontSize
    }
}
