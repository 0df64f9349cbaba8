import QtQuick
import QtMultimedia
import Lumo

// One display background over the whole area it is given: a network image,
// scaled to cover the area and centred, that fades in once it has arrived
// (black when it fails), or a video played from its local copy, looping and
// silent, black until it plays. Callers key it by the URL, so a new
// selection gets a new view; the player goes with the view.
Item {
    id: background

    property string url
    property bool isVideo: false
    // The image has arrived, or the video plays.
    readonly property bool ready: isVideo ? videoLoader.item !== null && videoLoader.item.playing
                                          : image.status === Image.Ready

    TvBackgroundSource {
        id: videoSource
        url: background.url
        isVideo: background.isVideo
    }

    Rectangle {
        objectName: "backgroundBlack"
        anchors.fill: parent
        color: "black"
        visible: background.isVideo ? !background.ready : image.status === Image.Error
    }

    Image {
        id: image
        objectName: "backgroundImage"
        anchors.fill: parent
        visible: !background.isVideo
        source: background.isVideo ? "" : background.url
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        opacity: status === Image.Ready ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 500 } }
    }

    // The player exists only while the current video's file is there: a new
    // URL or kind releases it with its file.
    Loader {
        id: videoLoader
        objectName: "backgroundVideo"
        anchors.fill: parent
        active: videoSource.ready
        sourceComponent: Item {
            readonly property alias player: player
            // Prepared and running: until then the area stays black.
            readonly property bool playing: player.playbackState === MediaPlayer.PlayingState
                && (player.mediaStatus === MediaPlayer.LoadedMedia || player.mediaStatus === MediaPlayer.BufferedMedia
                    || player.mediaStatus === MediaPlayer.BufferingMedia)

            // No audio output: the video is silent and opens no sound stream.
            MediaPlayer {
                id: player
                source: videoSource.localFile
                loops: MediaPlayer.Infinite
                videoOutput: output
                onErrorOccurred: (error, errorString) => videoSource.reportPlayerError(errorString)
                Component.onCompleted: play()
            }

            VideoOutput {
                id: output
                anchors.fill: parent
                fillMode: VideoOutput.PreserveAspectCrop
                visible: parent.playing
            }
        }
    }
}
