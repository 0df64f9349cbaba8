import QtQuick
import Lumo

// The progress bar bound to the engine: the texts follow the player's
// position, not the drag; each step of a drag seeks.
PlayerProgressBar {
    id: bar
    objectName: "playbackProgressBar"

    property PlaybackStateModel playback: null
    property PlayerPageController controller: null

    progress: playback ? playback.progress : 0
    leftText: playback && controller ? controller.formatSeconds(playback.playedSeconds) : "0:00"
    rightText: !playback || !controller ? "0:00"
               : playback.totalSeconds > 0 ? controller.formatSeconds(playback.totalSeconds)
               : playback.hasCurrentSong ? playback.currentDuration : "0:00"
    onSeek: (value) => { if (controller) controller.seek(value) }
}
