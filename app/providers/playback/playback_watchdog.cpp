/*
 * Forwards a repeating timer as the tick signal and couples the wake lock to it: start() takes
 * both and stop() gives both up, while cancel() and the destructor end the timer alone.
 */
#include "providers/playback/playback_watchdog.h"

#include "platform/wake_lock.h"
#include "utils/clock.h"

PlaybackWatchdog::PlaybackWatchdog(Clock &clock, std::chrono::milliseconds interval, WakeLock *wakeLock,
                                   QObject *parent)
    : QObject(parent)
    , _interval(interval)
    , _wakeLock(wakeLock)
    , _timer(clock.createTimer(Clock::Repeat::repeating))
{
    connect(_timer.get(), &Timer::timeout, this, &PlaybackWatchdog::tick);
}

PlaybackWatchdog::~PlaybackWatchdog()
{
    _timer->stop();
}

void PlaybackWatchdog::start()
{
    _timer->start(_interval);
    if (_wakeLock)
        _wakeLock->enable();
}

void PlaybackWatchdog::stop()
{
    _timer->stop();
    releaseWakeLock();
}

void PlaybackWatchdog::cancel()
{
    _timer->stop();
}

void PlaybackWatchdog::releaseWakeLock()
{
    // Reached from stop() as well, so a null lock is tolerated here too.
    if (_wakeLock)
        _wakeLock->disable();
}

bool PlaybackWatchdog::isRunning() const
{
    return _timer->isActive();
}
