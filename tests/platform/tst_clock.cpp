/*
 * Checks that virtual time behaves like real time for timers and for coroutine sleeps, with one
 * short run of the system clock beside it. The tests start timers or sleeps on a VirtualClock,
 * move it with advance(), and compare a log of names and due times. No real waiting is involved
 * there, so 2700 seconds pass at once. In these tests the clock is declared before its timers and
 * therefore outlives them.
 */
#include "task_wait.h"
#include "virtual_clock.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// The coroutine keeps copies of the delay and the mark but only pointers to the clock and the log,
// so those two must outlive the task.
QCoro::Task<> sleepThenMark(Clock *clock, std::chrono::milliseconds delay, QStringList *log, QString mark)
{
    co_await clock->sleep(delay);
    log->append(mark + u'@' + QString::number(clock->steadyMs()));
}
} // namespace

class TestClock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The engine's timers (3 s, 10 s, 30 s, 2700 s) must fire in the order
    // real time would fire them, each seeing its own due time as now.
    void timersFireInDueOrder()
    {
        VirtualClock clock;
        QStringList log;
        auto record = [&](const char *name, Timer *timer) {
            // The time is read inside the handler, so the log shows what the clock says while the
            // timer fires and not where advance() will end.
            QObject::connect(timer, &Timer::timeout, [&log, &clock, name] { log.append(QString::fromLatin1(name) + u'@' + QString::number(clock.steadyMs())); });
        };
        auto heartbeat = clock.createTimer(Clock::Repeat::repeating);
        auto watchdog = clock.createTimer(Clock::Repeat::repeating);
        auto refresh = clock.createTimer(Clock::Repeat::once);
        auto retry = clock.createTimer(Clock::Repeat::once);
        record("heartbeat", heartbeat.get());
        record("watchdog", watchdog.get());
        record("refresh", refresh.get());
        record("retry", retry.get());
        heartbeat->start(30s);
        watchdog->start(10s);
        refresh->start(45s);
        retry->start(3s);

        clock.advance(60s);

        // Where two timers fall due together, at 30000 and 60000, the heartbeat is expected first;
        // it was created and started before the watchdog.
        QCOMPARE(log, (QStringList{"retry@3000", "watchdog@10000", "watchdog@20000", "heartbeat@30000", "watchdog@30000", "watchdog@40000",
                                   "refresh@45000", "watchdog@50000", "heartbeat@60000", "watchdog@60000"}));
        QVERIFY(!refresh->isActive());
        QVERIFY(heartbeat->isActive());
        // 60 seconds of advance must also move the calendar time, from midnight to 00:01.
        QCOMPARE(clock.now(), QDateTime(QDate(2026, 1, 1), QTime(0, 1), QTimeZone::utc()));
    }

    // Cancelling comes in three forms: stop, restart (which counts afresh)
    // and destroying the timer, even from inside another timer's handler.
    void cancelledTimersDoNotFire()
    {
        VirtualClock clock;
        int stopped = 0, restarted = 0, destroyed = 0;
        auto a = clock.createTimer(Clock::Repeat::once);
        auto b = clock.createTimer(Clock::Repeat::once);
        auto c = clock.createTimer(Clock::Repeat::repeating);
        auto killer = clock.createTimer(Clock::Repeat::once);
        QObject::connect(a.get(), &Timer::timeout, [&] { ++stopped; });
        QObject::connect(b.get(), &Timer::timeout, [&] { ++restarted; });
        QObject::connect(c.get(), &Timer::timeout, [&] { ++destroyed; });
        // The timer is destroyed while advance() is still under way, so the clock must not touch
        // it again afterwards.
        QObject::connect(killer.get(), &Timer::timeout, [&] { c.reset(); });
        a->start(1000ms);
        b->start(1000ms);
        c->start(400ms);
        killer->start(500ms);

        clock.advance(600ms);
        a->stop();
        b->start(1000ms);
        // By now c has fired at 400 and was destroyed at 500, before its next turn at 800.
        // Restarted at 600, b is due at 1600 and not at 1000, so this step, from 600 to 1600, just
        // reaches it. It fires once, and a, stopped at 600, not at all.
        clock.advance(1000ms);

        QCOMPARE(stopped, 0);
        QCOMPARE(restarted, 1);
        QCOMPARE(destroyed, 1);
        QCOMPARE(clock.activeTimers(), 0);
    }

    // A handler's queued work (queued player events among it) runs before
    // the next due timer, so ordering in tests is what it is at run time.
    void postedWorkRunsBeforeTheNextTimer()
    {
        VirtualClock clock;
        QObject context;
        QStringList log;
        auto first = clock.createTimer(Clock::Repeat::once);
        auto second = clock.createTimer(Clock::Repeat::once);
        QObject::connect(first.get(), &Timer::timeout, [&] {
            QMetaObject::invokeMethod(&context, [&] { log.append(QStringLiteral("queued")); }, Qt::QueuedConnection);
        });
        QObject::connect(second.get(), &Timer::timeout, [&] { log.append(QStringLiteral("second")); });
        first->start(100ms);
        // Both timers are due at the same moment, so only the handling of posted work between them
        // can put "queued" ahead of "second".
        second->start(100ms);
        clock.advance(100ms);
        QCOMPARE(log, (QStringList{"queued", "second"}));
    }

    void sleepsEndInVirtualTime()
    {
        VirtualClock clock;
        QStringList log;
        // The longer sleep is started first, so the expected order has to come from the due times
        // and not from the order of starting.
        QCoro::Task<> longer = sleepThenMark(&clock, 2700s, &log, QStringLiteral("long"));
        QCoro::Task<> shorter = sleepThenMark(&clock, 3s, &log, QStringLiteral("short"));
        clock.advance(2s);
        QVERIFY(log.isEmpty());
        // 2 s and 2698 s make exactly 2700 s; both sleeps end within this one step, each at its
        // own time.
        clock.advance(2698s);
        QCOMPARE(log, (QStringList{"short@3000", "long@2700000"}));
        wait(std::move(longer));
        wait(std::move(shorter));
    }

    void systemClockTimersFire()
    {
        SystemClock clock;
        auto timer = clock.createTimer(Clock::Repeat::once);
        QVERIFY(timer->isSingleShot());
        QSignalSpy fired(timer.get(), &Timer::timeout);
        const qint64 before = clock.steadyMs();
        timer->start(1ms);
        // This clock runs in real time, so the event loop has to turn; five seconds is a generous
        // limit for a 1 ms timer on a busy machine.
        QVERIFY(fired.wait(5000));
        QVERIFY(clock.steadyMs() >= before);
        QVERIFY(!timer->isActive());
        QCOMPARE(clock.now().timeSpec(), Qt::UTC);
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
