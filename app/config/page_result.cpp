#include "config/page_result.h"

#include <QCoreApplication>
#include <QTimer>

void PageResult::complete(QVariant value)
{
    if (_complete)
        return;
    _complete = true;
    _value = std::move(value);
    if (!_waiter)
        return;
    // The waiting frame owns this object, so it is alive until it resumes.
    QTimer::singleShot(0, QCoreApplication::instance(), [waiter = _waiter] { waiter.resume(); });
    _waiter = {};
}
