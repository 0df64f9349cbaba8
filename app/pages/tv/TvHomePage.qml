import QtQuick
import Lumo

// Stand-in for the TV home until its screen lands: the shell's side of the
// contract only.
FocusScope {
    id: page

    property AppContainer container: null
    property var requestNavFocus: null

    signal playlistTapped(var playlist)

    function requestFocusFirstCard() {}
}
