import QtQuick
import Lumo

// A text of the first-run screens: the application's font, white unless told.
AppText {
    color: "white"
    font.family: Theme.fontFamily
    font.pixelSize: 14
}
