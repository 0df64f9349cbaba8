import QtQuick

// The root view. Until the router and its screens land it shows the
// application's name on the dark background of every start.
Rectangle {
    id: root
    objectName: "lumoMusicApp"
    property var container: null

    color: "#121212"

    Text {
        anchors.centerIn: parent
        text: "루모뮤직"
        color: "#FFFFFF"
        font.family: "Noto Sans CJK KR"
        font.pixelSize: 24
    }
}
