/*
 * Supplies real time and timers through Qt, with QtTimer passing a QTimer's timeout on as the
 * Timer signal. Clock::sleep relies only on createTimer, so it follows whichever clock it is
 * called on.
 */
#include "utils/clock.h"

#include <QCoroSignal>
#include <QElapsedTimer>
#include <QTimer>

namespace {
class QtTimer : public Timer {
public:
    explicit QtTimer(bool singleShot)
    {
        _timer.setSingleShot(singleShot);
        // The default coarse type may be off by about 5 percent of the interval.
        _timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&_timer, &QTimer::timeout, this, &Timer::timeout);
    }
    void start(std::chrono::milliseconds interval) override { _timer.start(interval); }
    void stop() override { _timer.stop(); }
    bool isActive() const override { return _timer.isActive(); }
    bool isSingleShot() const override { return _timer.isSingleShot(); }

private:
    QTimer _timer;
};

const QElapsedTimer &steadyBase()
{
    // Started by the first call and shared afterwards, so steadyMs() counts from that first
    // reading, near 0; only differences between readings carry meaning.
    static const QElapsedTimer base = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return base;
}
} // namespace

QCoro::Task<> Clock::sleep(std::chrono::milliseconds delay)
{
    // The timer lives in this frame, so a sleep abandoned with its task
    // leaves nothing running.
    std::unique_ptr<Timer> timer = createTimer(Repeat::once);
    timer->start(delay);
    co_await qCoro(timer.get(), &Timer::timeout);
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

qint64 SystemClock::steadyMs() const
{
    return steadyBase().elapsed();
}

std::unique_ptr<Timer> SystemClock::createTimer(Repeat repeat)
{
    return std::make_unique<QtTimer>(repeat == Repeat::once);
}
