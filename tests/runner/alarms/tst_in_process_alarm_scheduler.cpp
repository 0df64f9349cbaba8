/*
 * Drives an in-process alarm scheduler on simulated time and checks when, how often and with what
 * text it notifies. Each test builds its own fixture, sets alarms through the scheduler, then
 * advances the virtual clock, whose timers lead the scheduler to call the recording notifications.
 * Those stamp every call with the same clock's wall time, so a test can compare what was shown
 * with the moment it was due. Advancing moves timers and wall time together, while a jump shifts
 * only the wall time.
 */
#include "task_wait.h"
#include "virtual_clock.h"

#include "platform/local_notifications.h"
#include "plugins/in_process_alarm_scheduler.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A virtual clock whose wall time can be set forward or back (a clock
// change, or the time a suspend took) while its timers keep their elapsed
// time.
class JumpingClock : public VirtualClock {
public:
    QDateTime now() const override { return VirtualClock::now().addMSecs(_offsetMs); }
    void jump(std::chrono::milliseconds by) { _offsetMs += by.count(); }

private:
    // Added to every reading of the wall time. Jumps add up, and a negative one sets the clock
    // back.
    qint64 _offsetMs = 0;
};

// Records each notification with the wall time it was asked for at.
class RecordingNotifications : public LocalNotifications {
    Q_OBJECT
public:
    explicit RecordingNotifications(const Clock &clock)
        : _clock(clock)
    {
    }

    struct Shown {
        int id;
        QString title;
        QString body;
        QDateTime at;
    };
    QList<Shown> shown;

    QCoro::Task<> initialize() override { co_return; }
    QCoro::Task<> show(int id, QString title, QString body, QString) override
    {
        // Stamped through the shared clock, so the time includes any jump made so far.
        shown.append({id, title, body, _clock.now()});
        co_return;
    }

private:
    const Clock &_clock;
};

AlarmSettings alarm(int id, const QDateTime &at, const QString &body = u"매장 음악 재생을 시작합니다"_s)
{
    AlarmSettings settings;
    settings.id = id;
    settings.dateTime = at;
    settings.assetAudioPath = u"assets/audio/silent.mp3"_s;
    settings.notificationTitle = u"루모뮤직"_s;
    settings.notificationBody = body;
    return settings;
}

// Member order matters: the notifications and the scheduler are built on the clock, and the start
// time is read from it, so the clock must come first. It is also destroyed last.
struct Fixture {
    JumpingClock clock;
    RecordingNotifications notifications{clock};
    InProcessAlarmScheduler scheduler{clock, &notifications};
    const QDateTime start = clock.now();

    QList<int> shownIds() const
    {
        QList<int> ids;
        for (const auto &shown : notifications.shown)
            ids << shown.id;
        return ids;
    }
};

} // namespace

class TestInProcessAlarmScheduler : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dueAlarmRingsOnceOnTime()
    {
        Fixture f;
        wait(f.scheduler.set(alarm(101, f.start.addSecs(600))));

        // Stops one millisecond short of the due time, so ringing early fails here and ringing
        // late fails after the next step.
        f.clock.advance(600s - 1ms);
        QVERIFY(f.notifications.shown.isEmpty());
        f.clock.advance(1ms);
        QCOMPARE(f.shownIds(), QList<int>{101});
        QCOMPARE(f.notifications.shown[0].at, f.start.addSecs(600));
        QCOMPARE(f.notifications.shown[0].title, u"루모뮤직"_s);
        QCOMPARE(f.notifications.shown[0].body, u"매장 음악 재생을 시작합니다"_s);

        f.clock.advance(24h);
        QCOMPARE(f.notifications.shown.size(), 1);
        QVERIFY(f.scheduler.alarms().isEmpty());
        QCOMPARE(f.clock.activeTimers(), 0);
    }

    void setReplacesTheSameId()
    {
        Fixture f;
        wait(f.scheduler.set(alarm(101, f.start.addSecs(600), u"first"_s)));
        wait(f.scheduler.set(alarm(101, f.start.addSecs(1200), u"second"_s)));
        QCOMPARE(f.scheduler.alarms().size(), 1);

        // 900 s lies past the first time (600 s) and before the second (1200 s), so a leftover
        // first alarm would show up here.
        f.clock.advance(900s);
        QVERIFY(f.notifications.shown.isEmpty());
        f.clock.advance(300s);
        QCOMPARE(f.shownIds(), QList<int>{101});
        QCOMPARE(f.notifications.shown[0].body, u"second"_s);
    }

    void stopRemovesOnlyThatId()
    {
        Fixture f;
        wait(f.scheduler.set(alarm(101, f.start.addSecs(600))));
        wait(f.scheduler.set(alarm(102, f.start.addSecs(600))));
        wait(f.scheduler.stop(101));
        // No alarm has this id: stopping it must leave 102 in place.
        wait(f.scheduler.stop(999));

        f.clock.advance(1h);
        QCOMPARE(f.shownIds(), QList<int>{102});
    }

    // The wall clock moves while the elapsed time does not: the alarm still
    // rings at its wall-clock time, found at the next look at the clock.
    void wallClockChange_data()
    {
        QTest::addColumn<int>("alarmInSeconds");
        QTest::addColumn<int>("jumpSeconds");
        // Elapsed time until it rings.
        QTest::addColumn<int>("ringsAfterSeconds");

        // The jump leaves the wall clock 10800 - 7200 = 3600 s past the alarm, yet no timer has
        // run. It rings only after 15 s of elapsed time.
        QTest::newRow("forward past the alarm") << 7200 << 3 * 3600 << 15;
        QTest::newRow("forward a day past it (a long suspend)") << 60 << 86400 << 15;
        // The wall clock now reads 3600 s before the start and the alarm is 60 s after it, so 3600
        // + 60 = 3660 s must elapse.
        QTest::newRow("back an hour before it") << 60 << -3600 << 3660;
    }

    void wallClockChange()
    {
        QFETCH(int, alarmInSeconds);
        QFETCH(int, jumpSeconds);
        QFETCH(int, ringsAfterSeconds);
        Fixture f;
        wait(f.scheduler.set(alarm(101, f.start.addSecs(alarmInSeconds))));

        f.clock.jump(std::chrono::seconds(jumpSeconds));
        f.clock.advance(std::chrono::seconds(ringsAfterSeconds) - 1ms);
        QVERIFY(f.notifications.shown.isEmpty());
        f.clock.advance(1ms);
        QCOMPARE(f.shownIds(), QList<int>{101});

        f.clock.advance(48h);
        QCOMPARE(f.notifications.shown.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestInProcessAlarmScheduler)
#include "tst_in_process_alarm_scheduler.moc"
