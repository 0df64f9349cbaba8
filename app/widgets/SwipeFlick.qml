import QtQuick
import QtQuick.Controls

// Lets a SwipeDelegate's swipe be flicked: let go while moving fast towards
// its side, the swipe completes however short the drag was, as a drag past
// half the width does. Qt's own rule takes the speed from the press to the
// release, so a press held a moment before a quick flick counts as slow;
// this one takes the pointer's speed at the end of the drag (from the
// events' times), and only while it still moves. One inside the delegate:
//
//   SwipeDelegate { id: row; swipe.right: ...; SwipeFlick { delegate: row } }
PointHandler {
    id: flick

    property SwipeDelegate delegate: null
    // The side whose item the swipe uncovers: Right for a swipe from right
    // to left.
    property int side: SwipeDelegate.Right
    // Points a second towards that side.
    property real minimumSpeed: 700
    // A pointer that rested this long before the release was not flicked.
    property int restMs: 100

    property real _speed: 0

    function _open() {
        if (delegate && !delegate.swipe.complete)
            delegate.swipe.open(side)
    }

    // Only watches: the delegate keeps the press and the drag.
    target: null

    onPointChanged: {
        if (active)
            _speed = side === SwipeDelegate.Right ? -point.velocity.x : point.velocity.x
    }
    onActiveChanged: {
        if (active)
            _speed = 0
    }
    // The release ends the watch once the delegate has handled it; its point
    // carries its own time and that of the event before it, so the rest
    // before letting go is read from the events, not from when they are
    // handled.
    onGrabChanged: (transition, point) => {
        if (transition !== PointerDevice.UngrabPassive)
            return
        const flicked = _speed >= minimumSpeed && point.timestamp - point.lastTimestamp <= restMs
        _speed = 0
        // After the delegate's own handling of the release, which sends the
        // swipe back when it finds the whole gesture slow.
        if (flicked && delegate && delegate.swipe.position !== 0)
            Qt.callLater(_open) // qmllint disable type
    }
}
