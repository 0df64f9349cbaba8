import QtQuick
import QtMultimedia

// A background video from its local copy, looping and silent, shown once it
// plays. TvBackgroundWidget loads it by its address while a video's file is
// there, so that Qt Multimedia is loaded only when a video plays.
Item {
    id: video

    property url source
    readonly property alias player: player
    // Prepared and running: until then the area stays black.
    readonly property bool playing: player.playbackState === MediaPlayer.PlayingState
        && (player.mediaStatus === MediaPlayer.LoadedMedia || player.mediaStatus === MediaPlayer.BufferedMedia
            || player.mediaStatus === MediaPlayer.BufferingMedia)

    signal failed(string errorString)
    // A new frame has reached the view.
    signal frameShown()

    // No audio output: the video is silent and opens no sound stream.
    MediaPlayer {
        id: player
        source: video.source
        loops: MediaPlayer.Infinite
        videoOutput: output
        onErrorOccurred: (error, errorString) => video.failed(errorString)
        Component.onCompleted: play()
    }

    VideoOutput {
        id: output
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
        visible: video.playing
    }

    Connections {
        target: output.videoSink
        function onVideoFrameChanged() { video.frameShown() }
    }
}
