#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

// One of the restores that the start-up runs together: the work, and the log
// line that a failure of it is reported under.
struct StartupRestore {
    QString failureLog;
    std::function<QCoro::Task<>()> run;
};
