#include "utils/async.h"

#include "utils/log.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QObject>
#include <QTimer>

#include <memory>

namespace {

QCoro::Task<> runLogged(LogCategory category, QCoro::Task<> task, QString failureLog)
{
    try {
        co_await std::move(task);
    } catch (...) {
        qCWarning(category).noquote() << failureLog + describeCurrentException();
    }
}

// Counts finished tasks; emits done() when the last one finishes.
class Countdown : public QObject {
    Q_OBJECT
public:
    explicit Countdown(int count) : _remaining(count) {}
    void finishOne()
    {
        if (--_remaining == 0)
            Q_EMIT done();
    }
    bool isDone() const { return _remaining <= 0; }

Q_SIGNALS:
    void done();

private:
    int _remaining;
};

QCoro::Task<> runCounted(QCoro::Task<> task, std::shared_ptr<Countdown> countdown)
{
    try {
        co_await std::move(task);
    } catch (...) {
        qCWarning(lcStartup).noquote() << describeCurrentException();
    }
    countdown->finishOne();
}

} // namespace

void fireAndLog(LogCategory category, QCoro::Task<> task, QString failureLog)
{
    // The wrapper task is dropped at once; its coroutine runs on by itself.
    runLogged(category, std::move(task), std::move(failureLog));
}

QCoro::Task<bool> whenAllWithin(std::vector<QCoro::Task<>> tasks, std::chrono::milliseconds timeout)
{
    auto countdown = std::make_shared<Countdown>(int(tasks.size()));
    for (auto &task : tasks)
        runCounted(std::move(task), countdown);
    if (countdown->isDone())
        co_return true;
    const auto result = co_await qCoro(countdown.get(), &Countdown::done, timeout);
    co_return result.has_value() || countdown->isDone();
}

QString describeException(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("알 수 없는 오류");
    }
}

QString describeCurrentException()
{
    return describeException(std::current_exception());
}

#include "async.moc"
