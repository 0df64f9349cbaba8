#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QObject>

#include <chrono>
#include <memory>

// A timer made by a Clock. Whoever asked for it owns it; destroying it
// cancels it, so a timer can never fire into a dead object.
class Timer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // (Re)starts counting from now; an active timer is restarted.
    virtual void start(std::chrono::milliseconds interval) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual bool isSingleShot() const = 0;

Q_SIGNALS:
    void timeout();
};

// Time and timers of the application, injected so that tests run the
// long timers (heartbeats, refreshes, count-downs) in virtual time.
class Clock {
public:
    enum class Repeat { once, repeating };

    virtual ~Clock() = default;
    // Wall-clock time, for records and logs.
    virtual QDateTime now() const = 0;
    // Monotonic milliseconds, for measuring intervals.
    virtual qint64 steadyMs() const = 0;
    virtual std::unique_ptr<Timer> createTimer(Repeat repeat) = 0;

    // Completes after the delay. Awaiting code checks its owner afterwards
    // like after any other wait.
    QCoro::Task<> sleep(std::chrono::milliseconds delay);
};

// QTimer and QDateTime.
class SystemClock : public Clock {
public:
    QDateTime now() const override;
    qint64 steadyMs() const override;
    std::unique_ptr<Timer> createTimer(Repeat repeat) override;
};
