#pragma once

#include <QCoroTask>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class Clock;
class Timer;

// A logging category as Q_DECLARE_LOGGING_CATEGORY declares it (lcPlayback).
using LogCategory = const QLoggingCategory &(*)();

// Starts work that nobody waits for. A failure is logged in the caller's
// category with the caller's line (a tag and "(무시)"), never lost silently
// inside an abandoned task.
void fireAndLog(LogCategory category, QCoro::Task<> task, QString failureLog);

// Counts work under way that someone may wait for. Whoever waits holds it by
// shared_ptr, so the count outlives an owner that goes meanwhile.
class Outstanding : public QObject {
    Q_OBJECT
public:
    void begin() { ++_count; }
    void end()
    {
        if (--_count == 0)
            Q_EMIT settled();
    }
    int count() const { return _count; }

Q_SIGNALS:
    void settled();

private:
    int _count = 0;
};

// Runs the task counted in the work from the call until it ends; its
// failure is still the caller's (rethrown after the count drops).
QCoro::Task<> counted(QCoro::Task<> task, std::shared_ptr<Outstanding> work);

// Completes when nothing of the work is under way any more, or when the
// timer (started here with the bound) fires first; true when nothing is.
QCoro::Task<bool> whenSettled(std::shared_ptr<Outstanding> work, std::unique_ptr<Timer> timer,
                              std::chrono::milliseconds bound);

// Runs the tasks concurrently and completes when all are done or when the
// time-out passes first on the clock, whichever is earlier; true when all
// finished. Tasks that outlast the time-out keep running. Failures are the
// tasks' own: wrap them so that they do not throw.
QCoro::Task<bool> whenAllWithin(std::vector<QCoro::Task<>> tasks, std::chrono::milliseconds timeout, Clock &clock);

// Describes an exception caught as std::exception_ptr, for log lines.
QString describeException(const std::exception_ptr &error);
// The same for the exception being handled (inside a catch block).
QString describeCurrentException();
