import QtQuick
import Lumo

// One display background over the whole area it is given: a network image,
// scaled to cover the area and centred, that fades in once it has arrived
// (black when it fails), or a video played from its local copy, looping and
// silent, black until it plays. Callers key it by the URL, so a new
// selection gets a new view; the player goes with the view. The video's
// file comes from the cache its caller hands in.
Item {
    id: background

    property BackgroundVideoCache videoCache: null
    property string url
    property bool isVideo: false
    // A frame of the video has been shown.
    signal videoFrameShown()

    // The image has arrived, or the video plays.
    readonly property bool ready: isVideo ? videoLoader.item !== null && videoLoader.item.playing // qmllint disable type
                                          : image.status === Image.Ready

    TvBackgroundSource {
        id: videoSource
        cache: background.videoCache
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
    // It is loaded by its address, so that Qt Multimedia is loaded only
    // when a video plays.
    Loader {
        id: videoLoader
        objectName: "backgroundVideo"
        anchors.fill: parent
        active: videoSource.ready

        function load() {
            if (active)
                setSource("TvBackgroundVideo.qml", { source: videoSource.localFile })
            else
                source = ""
        }
        onActiveChanged: load()
        Component.onCompleted: load()
        // Created with its file; it follows the file from then on.
        onLoaded: item.source = Qt.binding(() => videoSource.localFile)
    }

    Connections {
        target: videoLoader.item
        function onFailed(errorString) { videoSource.reportPlayerError(errorString) }
        function onFrameShown() { background.videoFrameShown() }
    }
}
