/*
 * Checks that AppSettingsNotifier keeps its state, the stored preferences, the server's
 * notification switches and the play alarms in agreement. Fixture builds notifiers over a loopback
 * server and preferences in memory; RecordingSchedule shows which schedule calls the notifier
 * makes, and SlowAlarms shows which alarms remain when such calls overlap. Setters return before
 * their server and schedule work is done, so tests wait with the QTRY macros or for the alarms to
 * settle. Times of day are minutes since midnight.
 */
#include "event_round_trip.h"
#include "log_capture.h"
#include "memory_key_store.h"
#include "memory_preferences.h"
#include "task_wait.h"
#include "virtual_clock.h"

#include "dev_server.h"
#include "platform/alarm_scheduler.h"
#include "plugins/qsettings_preferences.h"
#include "providers/app_settings_notifier.h"
#include "services/api/api_client.h"
#include "services/auth/token_manager.h"
#include "services/schedule/play_schedule_service.h"
#include "utils/async.h"
#include "utils/format_error.h"
#include "utils/log.h"

#include <QCoroTimer>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTest>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The path that both the pull (GET) and the sync of a single switch (PUT) use, so tests tell the
// two apart by method.
const QString settingsPath = DevServer::api(u"/notification-settings"_s);

// Records each call as "cancel" or "update <continuous> <end> <start>".
class RecordingSchedule : public PlayScheduleService {
public:
    QStringList calls;
    bool fail = false;

    // The end comes before the start, in the signature and in the recorded text: "update 0 1320
    // 540" means not continuous, end 22:00, start 09:00. The call is recorded before it can fail,
    // so a failing one shows up in the list too. The exception travels in the task and reaches
    // whoever awaits it.
    QCoro::Task<> updateSchedule(bool continuousPlay, int endMinutes, int startMinutes) override
    {
        calls << u"update %1 %2 %3"_s.arg(continuousPlay).arg(endMinutes).arg(startMinutes);
        if (fail)
            throw std::runtime_error("alarm scheduler down");
        co_return;
    }
    QCoro::Task<> cancelAll() override
    {
        calls << u"cancel"_s;
        co_return;
    }
};

// Keeps alarms by id as the platform does; each call completes a turn of
// the event loop later, so updates that are not serialised interleave.
class SlowAlarms : public AlarmScheduler {
public:
    // Keyed by alarm id, so setting an id again replaces its alarm, and the sorted keys give
    // armed() a fixed order.
    QMap<int, AlarmSettings> alarms;
    // Calls begun and not yet ended.
    int underWay = 0;

    QCoro::Task<> set(AlarmSettings alarm) override
    {
        // Counted before the suspension and released after the map has changed, so underWay == 0
        // means that no change to the map is still to come from a call already begun.
        ++underWay;
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        alarms.insert(alarm.id, alarm);
        --underWay;
    }
    // Waits a turn just as set() does, so a stop and a set that overlap can finish in between each
    // other's steps.
    QCoro::Task<> stop(int id) override
    {
        ++underWay;
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        alarms.remove(id);
        --underWay;
    }

    // The notifier's schedule work is over: it is only ever suspended inside
    // one of these calls, or in a reset that waits its turn and resumes from
    // the event queue; so no call under way before and after a round trip
    // through the queue.
    bool settled() const { return underWay == 0 && queuedRoundTrip() && underWay == 0; }

    // "101 10:00, 102 22:00": each armed alarm with its local time of day.
    QString armed() const
    {
        // Empty when nothing is armed, which is what the rows ending in QString() expect.
        QStringList parts;
        for (auto it = alarms.cbegin(); it != alarms.cend(); ++it)
            parts << u"%1 %2"_s.arg(it.key()).arg(it.value().dateTime.toLocalTime().toString(u"HH:mm"_s));
        return parts.join(u", "_s);
    }
};

// The order of the members matters: the notifier is declared last and so destroyed first, while
// the client, tokens, preferences and schedule it uses still exist.
struct Fixture {
    DevServer server;
    MemoryKeyStore keys;
    TokenManager tokens{keys};
    std::unique_ptr<ApiClient> api;
    MemoryPreferences memory;
    std::shared_ptr<RecordingSchedule> schedule = std::make_shared<RecordingSchedule>();
    std::unique_ptr<AppSettingsNotifier> notifier;

    Fixture()
    {
        if (!server.start())
            throw std::runtime_error("loopback server did not start");
        // Created here and not in the member list because the base URL is read from a server that
        // has been started.
        api = std::make_unique<ApiClient>(tokens, server.baseUrl());
    }

    // Stores tokens issued by the server's own demo data. Tests choose when to call it, since a
    // notifier created before the sign-in makes no request on creation.
    void signIn()
    {
        const auto [access, refresh] = server.demo().issueTokens(u"user-1"_s);
        wait(tokens.saveTokens(access, refresh));
    }

    // Without an argument the notifier uses the fixture's memory, which survives from one create()
    // to the next like a stored file. The new notifier is constructed before the assignment
    // destroys the previous one, so references to the old one are invalid afterwards.
    AppSettingsNotifier &create(Preferences *preferences = nullptr)
    {
        notifier = std::make_unique<AppSettingsNotifier>(*api, tokens, preferences ? preferences : &memory, schedule);
        return *notifier;
    }

    // Includes requests that have arrived but are still held without an answer;
    // syncsAreSentInOrder relies on that.
    QList<QJsonObject> putBodies() const
    {
        QList<QJsonObject> bodies;
        for (const DevRequest &request : server.requestsTo("PUT", settingsPath))
            bodies << request.json().toObject();
        return bodies;
    }
};

using Setter = std::function<void(AppSettingsNotifier &, bool)>;

} // namespace

// Stands outside the anonymous namespace because the macro specialises a Qt template, which has to
// happen at global scope.
Q_DECLARE_METATYPE(Setter)

class TestAppSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every setter stores its value so that a fresh notifier over the same
    // file reads back exactly what was set (types included).
    void roundTripThroughSettingsFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(u"prefs.json"_s);
        Fixture fixture;
        {
            // The inner scope ends the first pair of preferences and notifier before the file is
            // opened again, so the second notifier can get its values from nowhere but the file.
            QSettingsPreferences preferences(file);
            AppSettingsNotifier &settings = fixture.create(&preferences);
            QCOMPARE(settings.state(), AppSettingsState{});
            settings.setAutoPlay(false);
            settings.setWifiOnly(true);
            settings.setNotificationsEnabled(false);
            settings.setNotifyNewSongs(false);
            settings.setNotifyUpdates(true);
            settings.setBackgroundPlay(false);
            settings.setScreenOffPlay(false);
            settings.setScheduleEnabled(true);
            // Stored as minutes: 7 * 60 + 30 is 450 and 23 * 60 + 5 is 1385, the numbers expected
            // below. Both differ from the defaults of 540 and 1320.
            settings.setPlayStartTime(7 * 60 + 30);
            settings.setPlayEndTime(23 * 60 + 5);
            settings.setContinuousPlay(true);
            // The notifier holds a pointer to the preferences of this scope, so it has to go
            // before they do.
            fixture.notifier.reset();
        }
        AppSettingsState expected;
        expected.autoPlay = false;
        expected.wifiOnly = true;
        expected.notificationsEnabled = false;
        expected.notifyNewSongs = false;
        expected.notifyUpdates = true;
        expected.backgroundPlay = false;
        expected.screenOffPlay = false;
        expected.scheduleEnabled = true;
        expected.playStartTimeMinutes = 450;
        expected.playEndTimeMinutes = 1385;
        expected.continuousPlay = true;
        QSettingsPreferences reopened(file);
        // Compared without a return to the event loop: the stored values must be in the state as
        // soon as the constructor is done.
        QCOMPARE(fixture.create(&reopened).state(), expected);
        QVERIFY(fixture.server.requests().isEmpty()); // signed out: local only
    }

    void wrongTypedValueFailsTheLoad_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<PreferenceValue>("stored");
        // The rows pair a key with a value of a neighbouring type that a lenient reader might
        // convert: the text "false", the number 1, a flag, or the real 600.0, which is refused
        // although it is a whole number.
        QTest::newRow("text under a flag") << u"app_settings_auto_play"_s << PreferenceValue(u"false"_s);
        QTest::newRow("number under a flag") << u"app_settings_continuous_play"_s << PreferenceValue(qint64(1));
        QTest::newRow("flag under a time") << u"app_settings_play_start_time_minutes"_s << PreferenceValue(true);
        QTest::newRow("real under a time") << u"app_settings_play_end_time_minutes"_s << PreferenceValue(600.0);
        // 1 << 40 is 1099511627776, far above the int maximum of 2147483647. The type is right
        // here, but narrowing it would lose the value.
        QTest::newRow("time beyond int") << u"app_settings_play_end_time_minutes"_s
                                         << PreferenceValue(qint64(1) << 40);
    }

    // The whole load fails: the first load leaves the defaults (also for the
    // keys that were fine), a later one keeps what the state already had.
    void wrongTypedValueFailsTheLoad()
    {
        QFETCH(QString, key);
        QFETCH(PreferenceValue, stored);
        Fixture fixture;
        // The healthy key next to the bad one. If values were applied one by one, wifiOnly could
        // turn true in spite of the failure.
        fixture.memory.values.insert(u"app_settings_wifi_only"_s, true);
        fixture.memory.values.insert(key, stored);
        // The failed load at creation does not throw out of the constructor, whereas an explicit
        // loadSettings() hands its FormatError to the caller, as the end of this test shows.
        AppSettingsNotifier &settings = fixture.create();
        QCOMPARE(settings.state(), AppSettingsState{});

        fixture.memory.values.remove(key);
        wait(settings.loadSettings());
        QVERIFY(settings.state().wifiOnly);

        fixture.memory.values.insert(key, stored);
        // Stored as false while the state says true, so a load that applied the good keys before
        // it failed would be caught by the last check.
        fixture.memory.values.insert(u"app_settings_wifi_only"_s, false);
        QVERIFY_THROWS_EXCEPTION(FormatError, wait(settings.loadSettings()));
        QVERIFY(settings.state().wifiOnly);
    }

    void notificationSwitchReachesServerOnlyWhenSignedIn_data()
    {
        QTest::addColumn<Setter>("setter");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("serverKey");
        // The names differ on the two sides: the suffix completes the local key after the
        // app_settings_ prefix, and the server key is what the PUT body must hold. Swapping two of
        // them would switch the wrong notification.
        QTest::newRow("push master") << Setter(&AppSettingsNotifier::setNotificationsEnabled)
                                     << u"notifications_enabled"_s << u"notification_enabled"_s;
        QTest::newRow("new playlists") << Setter(&AppSettingsNotifier::setNotifyNewSongs) << u"notify_new_songs"_s
                                       << u"content_notification"_s;
        QTest::newRow("app updates") << Setter(&AppSettingsNotifier::setNotifyUpdates) << u"notify_updates"_s
                                     << u"notice_notification"_s;
    }

    // Signed out the change stays local and is never sent later; signed in
    // exactly the one switch goes out. The signed-in change is queued behind
    // the signed-out one, so its arrival proves the first sent nothing.
    void notificationSwitchReachesServerOnlyWhenSignedIn()
    {
        QFETCH(Setter, setter);
        QFETCH(QString, suffix);
        QFETCH(QString, serverKey);
        Fixture fixture;
        AppSettingsNotifier &settings = fixture.create();

        // False goes out first and true later, so the single PUT body tells which of the two
        // changes was sent.
        setter(settings, false);
        QCOMPARE(fixture.memory.get<bool>(AppSettingsState::key(suffix)), false);
        fixture.signIn();
        setter(settings, true);
        QTRY_COMPARE(fixture.putBodies().size(), 1);
        QCOMPARE(fixture.putBodies().first(), (QJsonObject{{serverKey, true}}));
        QCOMPARE(fixture.memory.get<bool>(AppSettingsState::key(suffix)), true);
    }

    // A change sent to the server comes back with the next load of another
    // installation; a record without "notice_notification" means on.
    void loadPullsTheServerSwitches()
    {
        Fixture fixture;
        fixture.signIn();
        fixture.create().setNotificationsEnabled(false);
        // The server must have the new value before the second installation asks for it.
        QTRY_COMPARE(fixture.putBodies().size(), 1);

        // Empty preferences stand for another installation: a false found in them can only have
        // come from the server.
        MemoryPreferences other;
        AppSettingsNotifier &second = fixture.create(&other);
        QTRY_COMPARE(second.state().notificationsEnabled, false);
        QCOMPARE(second.state().notifyUpdates, true);
        QCOMPARE(other.get<bool>(u"app_settings_notifications_enabled"_s), false);
        QCOMPARE(other.get<bool>(u"app_settings_notify_updates"_s), true);
        // The three switches go to disk in one save.
        QCOMPARE(other.flushes, 1);

        // The flags come as the text "1" and the number 0 and must be read as true and false. The
        // third switch is left out of the record and therefore reads as on.
        fixture.server.enqueue("GET", settingsPath,
                               DevAnswer::data(QJsonObject{{u"notification_enabled"_s, u"1"_s},
                                                           {u"content_notification"_s, 0}}));
        wait(second.loadSettings());
        // Polled, because loadSettings() may finish before the pull from the server has been
        // applied.
        QTRY_COMPARE(second.state().notifyNewSongs, false);
        QCOMPARE(second.state().notificationsEnabled, true);
        QCOMPARE(second.state().notifyUpdates, true);
    }

    void failedOrSkippedPullKeepsLocalValues()
    {
        Fixture fixture;
        fixture.memory.values.insert(u"app_settings_notify_updates"_s, false);
        // Signed out, so the load at creation takes the local values and sends nothing. The GET
        // counted at the end is therefore the one of the explicit load, sent once and not repeated
        // after the error.
        fixture.create();
        QCOMPARE(fixture.server.requests().size(), 0);

        LogCapture log;
        fixture.signIn();
        fixture.server.enqueue("GET", settingsPath, DevAnswer::error(500, u"INTERNAL_SERVER_ERROR"_s));
        wait(fixture.notifier->loadSettings());
        QTRY_VERIFY(log.contains(u"[AppSettings] 서버 알림 설정 조회 실패 (로컬 값 유지): "_s));
        QCOMPARE(fixture.notifier->state().notifyUpdates, false);
        QCOMPARE(fixture.server.requestsTo("GET", settingsPath).size(), 1);
    }

    // Two quick changes of one switch send two PUTs, the second only after
    // the first was answered, so the server ends with the latest value.
    void syncsAreSentInOrder()
    {
        Fixture fixture;
        fixture.signIn();
        AppSettingsNotifier &settings = fixture.create();
        // Lets the load's own GET go out before the switches change, so that the requests that
        // follow are the syncs.
        QTRY_COMPARE(fixture.server.requestsTo("GET", settingsPath).size(), 1);
        DevHold *first = fixture.server.holdNext("PUT", settingsPath);
        settings.setNotifyNewSongs(false);
        settings.setNotifyNewSongs(true);
        QTRY_VERIFY(first->hasArrived());
        // The second change is already made, but its PUT waits for the answer to the first. Sent
        // side by side, the two could arrive in the wrong order and leave the server with false.
        QCOMPARE(fixture.putBodies().size(), 1);
        // An error also counts as an answer: the queue moves on, and the second PUT goes out with
        // the value true.
        first->release(DevAnswer::error(500, u"INTERNAL_SERVER_ERROR"_s));
        QTRY_COMPARE(fixture.putBodies().size(), 2);
        QCOMPARE(fixture.putBodies().last(), (QJsonObject{{u"content_notification"_s, true}}));
        QVERIFY(settings.state().notifyNewSongs); // a failed sync is not rolled back
    }

    void scheduleFollowsItsSettings_data()
    {
        using Steps = std::function<void(AppSettingsNotifier &)>;
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("enable") << Steps([](auto &s) { s.setScheduleEnabled(true); })
                                << QStringList{u"update 0 1320 540"_s};
        // A change of time while the schedule is off leads to a cancel, not to silence: the
        // notifier passes on the whole state, and "off" means that no alarms may remain.
        QTest::newRow("start time while off") << Steps([](auto &s) { s.setPlayStartTime(600); })
                                              << QStringList{u"cancel"_s};
        // Each call carries the state at its own step. After the first setter start and end are
        // both 1320, and the last step gives a range from 22:00 to 01:00, across midnight, which
        // is passed on as it stands.
        QTest::newRow("times while on") << Steps([](auto &s) {
            s.setScheduleEnabled(true);
            s.setPlayStartTime(1320);
            s.setPlayEndTime(60);
        }) << QStringList{u"update 0 1320 540"_s, u"update 0 1320 1320"_s, u"update 0 60 1320"_s};
        QTest::newRow("continuous, then off") << Steps([](auto &s) {
            s.setScheduleEnabled(true);
            s.setContinuousPlay(true);
            s.setScheduleEnabled(false);
        }) << QStringList{u"update 0 1320 540"_s, u"update 1 1320 540"_s, u"cancel"_s};
        QTest::newRow("other settings leave it alone") << Steps([](auto &s) {
            s.setAutoPlay(false);
            s.setWifiOnly(true);
            s.setBackgroundPlay(false);
        }) << QStringList{};
    }

    void scheduleFollowsItsSettings()
    {
        using Steps = std::function<void(AppSettingsNotifier &)>;
        QFETCH(Steps, steps);
        QFETCH(QStringList, calls);
        Fixture fixture;
        AppSettingsNotifier &settings = fixture.create();
        // The schedule is off by default, so the first load cancels. That call is awaited and
        // cleared, or it would stand in front of the calls of the steps.
        QTRY_COMPARE(fixture.schedule->calls, QStringList{u"cancel"_s}); // the load at creation
        fixture.schedule->calls.clear();
        steps(settings);
        QTRY_COMPARE(fixture.schedule->calls, calls);
    }

    void overlappingChangesEndWithTheLastSettings_data()
    {
        using Steps = std::function<void(AppSettingsNotifier &)>;
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QString>("armed");
        // With continuous play just the start alarm 101 remains: 600 minutes is 10:00, and the end
        // time of 700 gets no alarm.
        QTest::newRow("three quick changes") << Steps([](auto &s) {
            s.setPlayStartTime(600);
            s.setPlayEndTime(700);
            s.setContinuousPlay(true);
        }) << u"101 10:00"_s;
        QTest::newRow("continuous and back") << Steps([](auto &s) {
            s.setContinuousPlay(true);
            s.setContinuousPlay(false);
        }) << u"101 09:00, 102 22:00"_s;
        QTest::newRow("off while arming") << Steps([](auto &s) {
            s.setPlayStartTime(600);
            s.setScheduleEnabled(false);
        }) << QString();
        // 1380 minutes is 23:00. The off and on before it must neither remove the final alarms nor
        // bring back the old end of 22:00.
        QTest::newRow("off and on") << Steps([](auto &s) {
            s.setScheduleEnabled(false);
            s.setScheduleEnabled(true);
            s.setPlayEndTime(1380);
        }) << u"101 09:00, 102 23:00"_s;
        QTest::newRow("reset while arming") << Steps([](auto &s) {
            s.setPlayStartTime(600);
            // Starts the reset without waiting for it, so it overlaps the arming begun by the step
            // before. The default state has the schedule off, hence no alarms at the end.
            fireAndLog(lcSettings, s.resetToDefaults(), QString());
        }) << QString();
        // The reset drops the start time of 600 set before it, but the switch turned on after it
        // must survive: the result is the default 09:00 and 22:00, neither 10:00 nor nothing.
        QTest::newRow("on again while a reset waits") << Steps([](auto &s) {
            s.setPlayStartTime(600);
            fireAndLog(lcSettings, s.resetToDefaults(), QString());
            s.setScheduleEnabled(true);
        }) << u"101 09:00, 102 22:00"_s;
        QTest::newRow("change after a reset") << Steps([](auto &s) {
            fireAndLog(lcSettings, s.resetToDefaults(), QString());
            s.setScheduleEnabled(true);
        }) << u"101 09:00, 102 22:00"_s;
    }

    // Changes that come while the alarms are being armed never leave alarms
    // of an older state behind, whatever the order of the steps.
    void overlappingChangesEndWithTheLastSettings()
    {
        using Steps = std::function<void(AppSettingsNotifier &)>;
        QFETCH(Steps, steps);
        QFETCH(QString, armed);
        Fixture fixture;
        // A fixed clock keeps the alarm times independent of when the test runs.
        VirtualClock clock(QDateTime(QDate(2026, 3, 2), QTime(3, 0), QTimeZone::utc()));
        SlowAlarms alarms;
        fixture.memory.values.insert(u"app_settings_schedule_enabled"_s, true);
        // Built by hand and not with create(), because it needs the real PlayScheduleService on
        // top of SlowAlarms. Declared after the clock and the alarms, so it is destroyed before
        // them.
        AppSettingsNotifier settings(*fixture.api, fixture.tokens, &fixture.memory,
                                     std::make_shared<PlayScheduleService>(alarms, clock));
        // The alarms of the first load must be in place, so that the steps start from a known
        // schedule.
        QTRY_COMPARE(alarms.armed(), u"101 09:00, 102 22:00"_s);

        steps(settings);
        // Waits for all work to be over and then compares once. A QTRY_COMPARE could pass on a
        // state that is right for a moment and is changed again by a later call.
        QVERIFY(QTest::qWaitFor([&alarms] { return alarms.settled(); }));
        QCOMPARE(alarms.armed(), armed);
    }

    // Each load arms the stored schedule again; a failing scheduler is
    // logged and leaves the settings as they are.
    void everyLoadArmsTheStoredSchedule()
    {
        Fixture fixture;
        fixture.memory.values.insert(u"app_settings_schedule_enabled"_s, true);
        fixture.memory.values.insert(u"app_settings_play_start_time_minutes"_s, qint64(480));
        AppSettingsNotifier &settings = fixture.create();
        LogCapture log;
        fixture.schedule->fail = true;
        // Returns normally although the scheduler throws: the failure goes to the log and not to
        // the caller of the load.
        wait(settings.loadSettings());
        // Two equal calls, one from the load at creation and one from the explicit load: end 1320,
        // and the stored start of 480, which is 08:00.
        QTRY_COMPARE(fixture.schedule->calls, (QStringList{u"update 0 1320 480"_s, u"update 0 1320 480"_s}));
        QTRY_VERIFY(log.contains(u"[AppSettings] 스케줄 업데이트 실패: "_s));
        QVERIFY(settings.state().scheduleEnabled);
    }

    // Back to the defaults locally: the settings' keys go, the other keys
    // stay, the alarms are cancelled, the server is not told.
    void resetToDefaults()
    {
        Fixture fixture;
        fixture.signIn();
        fixture.memory.values.insert(u"has_seen_welcome"_s, true);
        fixture.memory.values.insert(u"playback_song_index"_s, qint64(3));
        // This key has the settings' prefix, so the reset must remove it as well, while the two
        // keys without the prefix above must stay. That leaves two entries at the end.
        fixture.memory.values.insert(u"app_settings_notify_events"_s, false);
        AppSettingsNotifier &settings = fixture.create();
        settings.setScheduleEnabled(true);
        settings.setNotificationsEnabled(false);
        // The sync has to be out before the records are cleared; a late PUT would look as if the
        // reset had sent it.
        QTRY_COMPARE(fixture.putBodies().size(), 1);
        fixture.server.clearRequests();
        fixture.schedule->calls.clear();

        wait(settings.resetToDefaults());
        QCOMPARE(settings.state(), AppSettingsState{});
        QCOMPARE(QStringList(fixture.memory.values.keys()).filter(AppSettingsState::keyPrefix), QStringList{});
        QCOMPARE(fixture.memory.values.size(), 2);
        QCOMPARE(fixture.schedule->calls, QStringList{u"cancel"_s});
        // The user is still signed in, so the empty list shows that the reset itself skips the
        // server and not that a missing sign-in held the request back.
        QVERIFY(fixture.server.requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_app_settings.moc"
