import QtQuick
import Qt.labs.lottieqt 1.0

// A vector animation scaled to its box. LottieAnimation draws at the file's
// own size whatever its width and height, so the drawing is scaled as a
// whole once the file is read: "contain" fits it inside the box, "cover"
// fills the box and cuts off what overflows. Centred either way.
Item {
    id: box

    property url source
    property bool loops: false
    property string fill: "contain"
    // False holds the shown frame; true again plays from the start.
    property bool running: true

    readonly property bool ready: animation.status === LottieAnimation.Ready
    // The file's own size, 0 until it is read.
    readonly property real naturalWidth: ready ? _naturalWidth : 0
    readonly property real naturalHeight: ready ? _naturalHeight : 0

    // Played to its end (never for a looping one).
    signal finished()

    property real _naturalWidth: 0
    property real _naturalHeight: 0

    clip: fill === "cover"

    // Qt Lottie 6.4 renders two frames ahead on a thread shared by every
    // animation. A jump to a frame at or before frames it has already
    // rendered (its own start after loading, a pause and a resume) leaves
    // those frames in its cache and it stalls for good: the picture stays
    // empty or frozen. A jump past them is safe, so playing starts two
    // frames in (never seen), and a resume reads the file again.
    function _play() {
        // Through apply: the compiled form of a plain call takes the
        // frame-marker overload of gotoAndPlay and jumps nowhere.
        animation.gotoAndPlay.apply(animation, [Math.min(animation.startFrame + 2, animation.endFrame)])
    }

    LottieAnimation {
        id: animation
        source: box.source
        autoPlay: false
        loops: box.loops ? LottieAnimation.Infinite : 1
        transformOrigin: Item.Center
        x: (box.width - width) / 2
        y: (box.height - height) / 2
        scale: {
            if (box._naturalWidth <= 0 || box._naturalHeight <= 0)
                return 1
            const across = box.width / box._naturalWidth
            const down = box.height / box._naturalHeight
            return box.fill === "cover" ? Math.max(across, down) : Math.min(across, down)
        }
        visible: box.ready

        onStatusChanged: {
            if (status !== LottieAnimation.Ready)
                return
            // Ready sets the item to the file's size; that size is kept.
            box._naturalWidth = width
            box._naturalHeight = height
            if (box.running)
                box._play()
        }
        onFinished: box.finished()
    }

    onRunningChanged: {
        if (!ready)
            return
        if (!running) {
            animation.pause()
            return
        }
        animation.source = ""
        animation.source = Qt.binding(() => box.source)
    }
}
