#pragma once

#include "utils/clock.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <algorithm>
#include <vector>

// A clock whose time moves only through advance(). Timers fire in the order
// of their due times (ties in the order they were started), each one with
// now() set to its due time, and the events posted by each handler (queued
// player events among them) are delivered before the next timer fires.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc()))
        : _start(start)
    {
    }
    ~VirtualClock() override
    {
        for (VirtualTimer *timer : _timers)
            timer->_clock = nullptr;
    }

    QDateTime now() const override { return _start.addMSecs(_elapsedMs); }
    qint64 steadyMs() const override { return _elapsedMs; }
    std::unique_ptr<Timer> createTimer(Repeat repeat) override
    {
        auto timer = std::make_unique<VirtualTimer>(this, repeat == Repeat::once);
        _timers.push_back(timer.get());
        return timer;
    }

    // Sets the wall clock (now()) by the amount, as a user changing the
    // system time does; monotonic time and the timers do not move.
    void shiftWallClock(std::chrono::milliseconds by) { _start = _start.addMSecs(by.count()); }

    void advance(std::chrono::milliseconds by)
    {
        const qint64 target = _elapsedMs + by.count();
        drain();
        while (VirtualTimer *timer = nextDue(target)) {
            _elapsedMs = timer->_dueMs;
            if (timer->_singleShot)
                timer->_active = false;
            else
                timer->schedule(timer->_intervalMs);
            Q_EMIT timer->timeout(); // may destroy the timer
            drain();
        }
        _elapsedMs = target;
    }

    int activeTimers() const
    {
        return int(std::count_if(_timers.begin(), _timers.end(), [](VirtualTimer *t) { return t->_active; }));
    }

    // Delivers every posted event, also those posted while delivering
    // (sendPostedEvents keeps going until the list is empty).
    static void drain()
    {
        QCoreApplication::sendPostedEvents();
    }

private:
    class VirtualTimer : public Timer {
    public:
        VirtualTimer(VirtualClock *clock, bool singleShot)
            : _clock(clock)
            , _singleShot(singleShot)
        {
        }
        ~VirtualTimer() override
        {
            if (_clock)
                std::erase(_clock->_timers, this);
        }
        void start(std::chrono::milliseconds interval) override
        {
            // A repeating timer of 0 ms would never let virtual time move.
            _intervalMs = std::max<qint64>(interval.count(), _singleShot ? 0 : 1);
            schedule(_intervalMs);
        }
        void stop() override { _active = false; }
        bool isActive() const override { return _active; }
        bool isSingleShot() const override { return _singleShot; }

        void schedule(qint64 afterMs)
        {
            if (!_clock)
                return;
            _dueMs = _clock->_elapsedMs + afterMs;
            _order = ++_clock->_startCount;
            _active = true;
        }

        VirtualClock *_clock;
        bool _singleShot;
        bool _active = false;
        qint64 _intervalMs = 0;
        qint64 _dueMs = 0;
        quint64 _order = 0;
    };

    VirtualTimer *nextDue(qint64 target) const
    {
        VirtualTimer *best = nullptr;
        for (VirtualTimer *timer : _timers) {
            if (!timer->_active || timer->_dueMs > target)
                continue;
            if (!best || timer->_dueMs < best->_dueMs || (timer->_dueMs == best->_dueMs && timer->_order < best->_order))
                best = timer;
        }
        return best;
    }

    QDateTime _start;
    qint64 _elapsedMs = 0;
    quint64 _startCount = 0;
    std::vector<VirtualTimer *> _timers;
};
