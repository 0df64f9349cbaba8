import QtQuick
import Lumo

// A text of the first-run screens: the application's font, white unless told.
Text {
    color: "white"
    font.family: Theme.fontFamily
    font.pixelSize: 14
}
