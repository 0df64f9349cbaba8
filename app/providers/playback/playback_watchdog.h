#pragma once

#include <QObject>

#include <chrono>
#include <memory>

class Clock;
class Timer;
class WakeLock;

// The engine's periodic check that the player really plays while the state
// says it does. It runs exactly while the server heartbeat runs and holds
// the screen's wake lock meanwhile; what a tick does is the engine's.
class PlaybackWatchdog : public QObject {
    Q_OBJECT
public:
    // The wake lock may be null (a desktop without one).
    PlaybackWatchdog(Clock &clock, std::chrono::milliseconds interval, WakeLock *wakeLock,
                     QObject *parent = nullptr);
    ~PlaybackWatchdog() override;

    // (Re)starts the ticks and takes the wake lock.
    void start();
    // Ends the ticks and releases the wake lock.
    void stop();
    // Ends the ticks and leaves the wake lock as it is (quitting, disposal).
    void cancel();
    void releaseWakeLock();
    bool isRunning() const;

Q_SIGNALS:
    void tick();

private:
    const std::chrono::milliseconds _interval;
    WakeLock *const _wakeLock;
    // Lives as long as the watchdog; stopping it is enough (a timer deleted
    // inside its own tick would pull the ground from under the tick).
    std::unique_ptr<Timer> _timer;
};
