#pragma once

#include <QCoroTask>
#include <QDateTime>

#include <memory>

class AlarmScheduler;
class Clock;
struct AlarmSettings;

// The daily play schedule: alarm 101 at the next start time and, unless play
// is continuous, alarm 102 at the next end time. Each alarm sounds the silent
// asset at volume 0 with a notification; nothing listens for them, so they
// neither start nor stop playback. Times are minutes after local midnight.
//
// Every call awaits the scheduler's calls one after the other and lets their
// failures through to the caller.
class PlayScheduleService {
public:
    static constexpr int startAlarmId = 101;
    static constexpr int stopAlarmId = 102;

    // Without a scheduler: nothing is armed, each call only logs what it
    // would have done.
    PlayScheduleService();
    // Neither is owned; both must outlive the service.
    PlayScheduleService(AlarmScheduler &scheduler, Clock &clock);
    virtual ~PlayScheduleService();

    // Cancels both alarms, then arms the start alarm and (unless continuous)
    // the stop alarm. A failed cancel arms nothing.
    virtual QCoro::Task<> updateSchedule(bool continuousPlay, int endMinutes, int startMinutes);
    // Stops the start alarm, then the stop alarm.
    virtual QCoro::Task<> cancelAll();

    QCoro::Task<> schedulePlayStart(int minutes);
    QCoro::Task<> schedulePlayStop(int minutes);

private:
    // The next local moment at that clock time that is at least 10 s away.
    QDateTime _nextOccurrence(int minutes) const;
    QCoro::Task<> _set(AlarmSettings alarm);

    AlarmScheduler *_scheduler = nullptr;
    std::unique_ptr<Clock> _ownClock;
    Clock *_clock = nullptr;
};
