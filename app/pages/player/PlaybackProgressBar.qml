import QtQuick
import Lumo

// The progress bar bound to the engine: the texts follow the player's
// position, not the drag; each step of a drag seeks.
//
// The position is followed only while the bar is shown. The player tab stays
// alive behind the others, and a position it followed there would change the
// scene every second: the window would draw a frame for what nobody sees.
// Shown again, the bar takes the position at once, before its first frame.
PlayerProgressBar {
    id: bar
    objectName: "playbackProgressBar"

    property PlaybackStateModel playback: null
    property PlayerPageController controller: null

    Binding on progress {
        when: bar.visible
        value: bar.playback ? bar.playback.progress : 0
        restoreMode: Binding.RestoreNone
    }
    Binding on leftText {
        when: bar.visible
        value: bar.playback && bar.controller ? bar.controller.formatSeconds(bar.playback.playedSeconds) : "0:00"
        restoreMode: Binding.RestoreNone
    }
    rightText: !playback || !controller ? "0:00"
               : playback.totalSeconds > 0 ? controller.formatSeconds(playback.totalSeconds)
               : playback.hasCurrentSong ? playback.currentDuration : "0:00"
    onSeek: (value) => { if (controller) controller.seek(value) }
}
