#include "utils/async.h"

#include "utils/clock.h"
#include "utils/log.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QObject>
#include <QTimer>

#include <exception>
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

struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

// Opens once, on whichever comes first.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

} // namespace

QCoro::Task<> counted(QCoro::Task<> task, std::shared_ptr<Outstanding> work)
{
    work->begin();
    std::exception_ptr failure;
    try {
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    work->end();
    if (failure)
        std::rethrow_exception(failure);
}

void fireAndLog(LogCategory category, QCoro::Task<> task, QString failureLog)
{
    // The wrapper task is dropped at once; its coroutine runs on by itself.
    runLogged(category, std::move(task), std::move(failureLog));
}

QCoro::Task<bool> whenSettled(std::shared_ptr<Outstanding> work, std::unique_ptr<Timer> timer,
                              std::chrono::milliseconds bound)
{
    if (work->count() == 0)
        co_return true;
    // The wait resumes from inside the gate's signal: the gate and the timer
    // go later, not in the middle of their own emission.
    const std::unique_ptr<Gate, DeleteLater> gate(new Gate);
    const std::unique_ptr<Timer, DeleteLater> later(timer.release());
    QObject::connect(work.get(), &Outstanding::settled, gate.get(), &Gate::opened);
    QObject::connect(later.get(), &Timer::timeout, gate.get(), &Gate::opened);
    later->start(bound);
    co_await qCoro(gate.get(), &Gate::opened);
    later->stop();
    QObject::disconnect(work.get(), nullptr, gate.get(), nullptr);
    co_return work->count() == 0;
}

QCoro::Task<bool> whenAllWithin(std::vector<QCoro::Task<>> tasks, std::chrono::milliseconds timeout, Clock &clock)
{
    auto work = std::make_shared<Outstanding>();
    for (auto &task : tasks)
        fireAndLog(lcStartup, counted(std::move(task), work), QString());
    // Not a coroutine itself: the clock is asked for its timer here and not
    // held by any coroutine frame.
    return whenSettled(work, clock.createTimer(Clock::Repeat::once), timeout);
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
