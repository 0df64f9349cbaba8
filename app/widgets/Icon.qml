import QtQuick
import Lumo

// One glyph of the outline icon font in a square box of `size`. `code` is the
// icon's code point (Icons.pause or the number itself).
Item {
    id: icon

    property int code: 0
    property real size: 24
    property alias color: glyph.color

    implicitWidth: size
    implicitHeight: size

    AppText {
        id: glyph
        anchors.centerIn: parent
        text: icon.code > 0 ? String.fromCodePoint(icon.code) : ""
        color: Theme.onSurface
        font.family: Theme.iconFontFamily
        font.pixelSize: icon.size
    }
}
