#pragma once

#include "platform/alarm_scheduler.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>

class Clock;
class LocalNotifications;
class Timer;

// The desktop has no alarm service, so the alarms live in this process and
// ring only while it runs. A due alarm shows its notification; its sound is
// not played (see _fire).
//
// The due time is wall-clock time. A timer counts elapsed time, which a
// clock change or a suspend makes drift from the wall clock, so no timer is
// trusted to the end: the wall clock is looked at again at least every check
// interval, and at the due moment when that comes sooner.
class InProcessAlarmScheduler : public QObject, public AlarmScheduler {
    Q_OBJECT
public:
    // Neither is owned. Without notifications a due alarm is only logged.
    InProcessAlarmScheduler(Clock &clock, LocalNotifications *notifications, QObject *parent = nullptr);
    // On the system clock.
    explicit InProcessAlarmScheduler(LocalNotifications *notifications, QObject *parent = nullptr);
    ~InProcessAlarmScheduler() override;

    QCoro::Task<> set(AlarmSettings alarm) override;
    QCoro::Task<> stop(int id) override;

    // The alarms still to ring, in order of their ids.
    QList<AlarmSettings> alarms() const { return _alarms; }
    static constexpr std::chrono::milliseconds checkInterval{15000};

Q_SIGNALS:
    // After its notification was asked for.
    void fired(int id);

private:
    void _check();
    void _arm();
    void _fire(const AlarmSettings &alarm);

    std::unique_ptr<Clock> _ownClock;
    Clock &_clock;
    QPointer<LocalNotifications> _notifications;
    std::unique_ptr<Timer> _timer;
    QList<AlarmSettings> _alarms;
};
