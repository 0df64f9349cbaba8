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

    LottieAnimation {
        id: animation
        source: box.source
        // Started by the animation itself once it is read: a start of our
        // own from the status change can come before its renderer knows it,
        // and then no frame is ever drawn.
        autoPlay: box.running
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
        }
        onFinished: box.finished()
    }

    onRunningChanged: {
        if (!ready)
            return
        if (running)
            animation.play()
        else
            animation.pause()
    }
}
