#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

// Round trips of the test's own through the event loop, the positive events
// before a check that nothing more came of what a test did.

// A queued call of the test's own on this thread, run: every call and event
// queued on it before (queued signals, Qt.callLater, coroutines resumed from
// the queue) has been delivered by then. What those post in turn needs one
// more trip.
inline bool queuedRoundTrip()
{
    QObject context; // a call left pending at a time-out goes with it
    bool delivered = false;
    QMetaObject::invokeMethod(&context, [&delivered] { delivered = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&delivered] { return delivered; });
}

// A zero-time timer of the test's own, fired: the timers due by now, the
// zero-time ones started before it among them, have fired by then (timers
// due at one time fire in the order they were started). A real timer:
// QTimer::singleShot(0) would be a queued call instead.
inline bool dueTimersRoundTrip()
{
    QTimer timer;
    timer.setSingleShot(true);
    bool fired = false;
    QObject::connect(&timer, &QTimer::timeout, [&fired] { fired = true; });
    timer.start(0);
    return QTest::qWaitFor([&fired] { return fired; });
}

// The window system's round trip (QGuiApplication::sync: what it reported for
// the windows is delivered), then the zero-time timers those reports started
// (a window manager's answers to a change of size or state); `turns` times,
// for the changes those answers make in turn.
inline bool windowSystemRoundTrip(int turns = 2)
{
    for (int turn = 0; turn < turns; ++turn) {
        QGuiApplication::sync();
        if (!dueTimersRoundTrip())
            return false;
    }
    return true;
}
