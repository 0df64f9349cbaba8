/*
 * Drives a play schedule service against a fake alarm platform and a virtual clock, and checks
 * which alarms end up armed, for which local time and after which calls. A test builds a Fixture
 * at a local moment, waits for a service coroutine and then reads the fake's call list and its
 * alarms. Id 101 is the start alarm and 102 the stop alarm. Times of day are minutes after
 * midnight, and updateSchedule() takes the end before the start: (false, 1080, 540) means stop at
 * 18:00 and start at 09:00.
 */
#include "log_capture.h"
#include "task_wait.h"
#include "virtual_clock.h"

#include "platform/alarm_scheduler.h"
#include "services/schedule/play_schedule_service.h"

#include <QCoroTimer>
#include <QMap>
#include <QTest>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A zone without clock changes, set before Qt first reads the local zone.
const bool fixedZone = [] { return qputenv("TZ", "Asia/Seoul"); }();

// A moment in March 2026 on the local wall clock, which fixedZone puts at UTC+9.
QDateTime local(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second), Qt::LocalTime);
}

// Keeps alarms by id as the platform does. Each call completes only after a
// turn of the event loop, so a caller that does not await sees it unfinished.
class FakeAlarmScheduler : public AlarmScheduler {
public:
    QStringList calls;
    QMap<int, AlarmSettings> alarms;
    // Makes stop() throw after its turn of the event loop: the call is already recorded and the
    // alarm stays in the map.
    bool failStop = false;

    QCoro::Task<> set(AlarmSettings alarm) override
    {
        calls << u"set %1"_s.arg(alarm.id);
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        // An alarm with the same id is overwritten, so arming an id twice leaves one entry.
        alarms.insert(alarm.id, alarm);
    }
    QCoro::Task<> stop(int id) override
    {
        calls << u"stop %1"_s.arg(id);
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (failStop)
            throw std::runtime_error("alarm service gone");
        alarms.remove(id);
    }
};

// The service at a local time; the clock itself runs in UTC like the
// system's.
struct Fixture {
    VirtualClock clock;
    FakeAlarmScheduler scheduler;
    // Declared last because it is built from the two members above, which must exist before it and
    // outlive it.
    PlayScheduleService service{scheduler, clock};

    explicit Fixture(const QDateTime &localNow)
        : clock(localNow.toUTC())
    {
    }
};

// Compared as a whole object, so the silent audio, the zero volume and the title are checked along
// with the id, time and body, which are what differs between the two alarms.
AlarmSettings expectedAlarm(int id, const QDateTime &at, const QString &body)
{
    AlarmSettings alarm;
    alarm.id = id;
    alarm.dateTime = at;
    alarm.assetAudioPath = u"assets/audio/silent.mp3"_s;
    alarm.volume = 0.0;
    alarm.notificationTitle = u"루모뮤직"_s;
    alarm.notificationBody = body;
    return alarm;
}

} // namespace

class TestPlayScheduleService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(fixedZone);
        // Proves that the variable took effect: 9 * 3600 is the offset of UTC+9 in seconds.
        QCOMPARE(local(10, 9, 0).offsetFromUtc(), 9 * 3600);
    }

    void nextOccurrence_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QDateTime>("expected");

        // 540 is 9 * 60, so 09:00. With 5 s left the alarm moves to the next day, with exactly 10
        // s left it still rings today.
        QTest::newRow("5 s before: tomorrow") << local(10, 8, 59, 55) << 540 << local(11, 9, 0);
        QTest::newRow("exactly 10 s before: today") << local(10, 8, 59, 50) << 540 << local(10, 9, 0);
        QTest::newRow("an hour before: today") << local(10, 8, 0) << 540 << local(10, 9, 0);
        QTest::newRow("at the time: tomorrow") << local(10, 9, 0) << 540 << local(11, 9, 0);
        // Today's 00:00 is long past, so the next one is taken although it is 5 s away; the margin
        // does not push it a further day.
        QTest::newRow("midnight: the next day") << local(10, 23, 59, 55) << 0 << local(11, 0, 0);
        QTest::newRow("last minute of the day") << local(10, 0, 30) << 1439 << local(10, 23, 59);
        // Early morning here is still the day before in UTC.
        QTest::newRow("local date ahead of UTC") << local(10, 0, 30) << 60 << local(10, 1, 0);
        QTest::newRow("local morning, UTC evening") << local(10, 8, 0) << 600 << local(10, 10, 0);
    }

    void nextOccurrence()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, minutes);
        QFETCH(QDateTime, expected);
        Fixture f(now);

        // Both alarms get the same minute, so the day rule is checked for each of them.
        wait(f.service.schedulePlayStart(minutes));
        wait(f.service.schedulePlayStop(minutes));

        QCOMPARE(f.scheduler.alarms.value(101).dateTime.toLocalTime(), expected);
        QCOMPARE(f.scheduler.alarms.value(102).dateTime.toLocalTime(), expected);
    }

    void updateScheduleCancelsThenArmsBoth()
    {
        Fixture f(local(10, 8, 0));
        LogCapture log;

        wait(f.service.updateSchedule(false, 1080, 540));

        // Both stops must come first: a stop after the set of the same id would remove the new
        // alarm.
        QCOMPARE(f.scheduler.calls, QStringList({"stop 101", "stop 102", "set 101", "set 102"}));
        QCOMPARE(f.scheduler.alarms.value(101), expectedAlarm(101, local(10, 9, 0), u"매장 음악 재생을 시작합니다"_s));
        QCOMPARE(f.scheduler.alarms.value(102), expectedAlarm(102, local(10, 18, 0), u"매장 음악 재생을 종료합니다"_s));
        QVERIFY(log.contains(u"[PlaySchedule] 모든 스케줄 알람 취소"_s));
        QVERIFY(log.contains(u"[PlaySchedule] 재생 시작 알람 예약: 2026-03-10 09:00:00"_s));
        QVERIFY(log.contains(u"[PlaySchedule] 재생 종료 알람 예약: 2026-03-10 18:00:00"_s));
    }

    void continuousPlaySetsOnlyTheStart()
    {
        Fixture f(local(10, 12, 0));

        // The end at 01:00 is ignored, yet id 102 is still stopped, so an older stop alarm cannot
        // end continuous play.
        wait(f.service.updateSchedule(true, 60, 1320));

        QCOMPARE(f.scheduler.calls, QStringList({"stop 101", "stop 102", "set 101"}));
        QCOMPARE(f.scheduler.alarms.keys(), QList<int>{101});
        QCOMPARE(f.scheduler.alarms.value(101).dateTime.toLocalTime(), local(10, 22, 0));
    }

    void endBeforeStartRingsFirst()
    {
        Fixture f(local(10, 12, 0));

        // At 12:00 today's 01:00 is past and today's 22:00 is ahead, so the start falls on the
        // 10th and the end on the 11th.
        wait(f.service.updateSchedule(false, 60, 1320));

        QCOMPARE(f.scheduler.alarms.value(101).dateTime.toLocalTime(), local(10, 22, 0));
        QCOMPARE(f.scheduler.alarms.value(102).dateTime.toLocalTime(), local(11, 1, 0));
    }

    // The second call's times win, and a stop alarm of the first call does
    // not survive a switch to continuous play.
    void secondUpdateReplacesTheFirst_data()
    {
        QTest::addColumn<bool>("continuousAfter");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("both again") << false << QList<int>{101, 102};
        QTest::newRow("now continuous") << true << QList<int>{101};
    }

    void secondUpdateReplacesTheFirst()
    {
        QFETCH(bool, continuousAfter);
        QFETCH(QList<int>, ids);
        Fixture f(local(10, 8, 0));

        wait(f.service.updateSchedule(false, 1080, 540));
        wait(f.service.updateSchedule(continuousAfter, 1200, 600));

        QCOMPARE(f.scheduler.alarms.keys(), ids);
        QCOMPARE(f.scheduler.alarms.value(101).dateTime.toLocalTime(), local(10, 10, 0));
        if (!continuousAfter)
            QCOMPARE(f.scheduler.alarms.value(102).dateTime.toLocalTime(), local(10, 20, 0));
    }

    void failedCancelArmsNothing()
    {
        Fixture f(local(10, 8, 0));
        f.scheduler.failStop = true;

        // The first stop throws and the error reaches the caller at once: 102 is not stopped and
        // nothing is set.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, wait(f.service.updateSchedule(false, 1080, 540)));

        QCOMPARE(f.scheduler.calls, QStringList{"stop 101"});
        QVERIFY(f.scheduler.alarms.isEmpty());
    }

    void withoutSchedulerOnlyLogs()
    {
        // Built without the fake or the virtual clock, so the start message is matched just up to
        // its date.
        PlayScheduleService service;
        LogCapture log;

        wait(service.updateSchedule(false, 1080, 540));
        wait(service.cancelAll());

        QVERIFY(log.contains(u"[PlaySchedule] 재생 시작 알람 예약: "_s));
        QVERIFY(log.contains(u"[PlaySchedule] 알람 스케줄러 없음, 예약 생략: id=102"_s));
    }
};

QTEST_GUILESS_MAIN(TestPlayScheduleService)
#include "tst_play_schedule_service.moc"
