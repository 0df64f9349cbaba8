#pragma once

#include <QCoroTask>

// The daily play schedule: alarm 101 at the next start time and, unless
// play is continuous, alarm 102 at the next end time. This version has no
// alarm scheduler behind it yet: it logs what it would arm and arms nothing.
class PlayScheduleService {
public:
    virtual ~PlayScheduleService() = default;

    // Cancels both alarms, then arms the start alarm and (unless continuous)
    // the stop alarm. Times are minutes after local midnight.
    virtual QCoro::Task<> updateSchedule(bool continuousPlay, int endMinutes, int startMinutes);
    virtual QCoro::Task<> cancelAll();
};
