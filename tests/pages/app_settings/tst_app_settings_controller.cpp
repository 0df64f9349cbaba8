/*
 * Tests the settings screen's controller without its page: each test calls what the rows and
 * switches would call and reads back the texts, the stored settings, the open overlays or the
 * window calls. The fixture waits for the first server pull and clears the recorded requests, so a
 * test sees only the traffic it causes. Its openScreen() makes the controller, which stays valid
 * until the fixture resets it or opens another. Pickers and mode changes may finish later, and
 * those tests drain the clock or poll before comparing.
 */
#include "app_settings_fixture.h"
#include "idle_wait.h"
#include "log_capture.h"

#include "overlay/overlay_controller.h"
#include "overlay/overlay_request.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What entering background mode asks of the window, in this order: the size limits are opened up
// before full screen. It is compared as a whole list, so a missing, extra or reordered call fails.
const QStringList enableCalls{u"resizable:true"_s, u"min:0x0"_s, u"max:99999x99999"_s, u"fullScreen:true"_s};

} // namespace

class TestAppSettingsController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Times are minutes since midnight, from 0 to 1439. 450 is 7 * 60 + 30, shown as 07:30; hours
    // and minutes are both padded to two digits.
    void formatMinutes_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("09:00") << 540 << u"09:00"_s;
        QTest::newRow("22:00") << 1320 << u"22:00"_s;
        QTest::newRow("five past midnight") << 5 << u"00:05"_s;
        QTest::newRow("midnight") << 0 << u"00:00"_s;
        QTest::newRow("last minute") << 1439 << u"23:59"_s;
        QTest::newRow("half past seven") << 450 << u"07:30"_s;
    }

    void formatMinutes()
    {
        QFETCH(int, minutes);
        QFETCH(QString, text);
        QCOMPARE(AppSettingsController::formatMinutes(minutes), text);
    }

    // An end that is not after the start belongs to the next day and gets the suffix. Equal times
    // count as the next day, so 600 to 600 is a full day, while 600 to 601 is one minute on the
    // same day.
    void endTimeShowsTheNextDay_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("startText");
        QTest::addColumn<QString>("endText");
        QTest::newRow("night to morning") << 1320 << 540 << u"22:00"_s << u"09:00 (익일)"_s;
        QTest::newRow("morning to night") << 540 << 1320 << u"09:00"_s << u"22:00"_s;
        QTest::newRow("equal times") << 600 << 600 << u"10:00"_s << u"10:00 (익일)"_s;
        QTest::newRow("a minute later") << 600 << 601 << u"10:00"_s << u"10:01"_s;
        QTest::newRow("to midnight") << 1439 << 0 << u"23:59"_s << u"00:00 (익일)"_s;
    }

    // Through the screen: the rows follow the settings as they change.
    void endTimeShowsTheNextDay()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, startText);
        QFETCH(QString, endText);
        AppSettingsFixture f;
        AppSettingsController &screen = f.openScreen();
        // Connected before the setters run, so that their signals are counted.
        QSignalSpy changes(&screen, &AppSettingsController::settingsChanged);
        f.settings().setPlayStartTime(start);
        f.settings().setPlayEndTime(end);
        // 540 and 1320 are the defaults, so only the "morning to night" row sets what is already
        // there and must stay silent. Each of the other rows has to signal at least once.
        QCOMPARE(changes.isEmpty(), start == 540 && end == 1320);
        QCOMPARE(screen.startTimeText(), startText);
        // The same text is asked for by the property name the page binds to and, below, from the
        // static function with plain numbers.
        QCOMPARE(screen.property("endTimeText").toString(), endText);
        QCOMPARE(AppSettingsController::endTimeText(start, end), endText);
    }

    void dependentRows_data()
    {
        QTest::addColumn<bool>("push");
        QTest::addColumn<bool>("newSongs");
        QTest::addColumn<bool>("updates");
        QTest::addColumn<bool>("newSongsShown");
        QTest::addColumn<bool>("updatesShown");
        QTest::newRow("push on, both on") << true << true << true << true << true;
        QTest::newRow("push on, mixed") << true << true << false << true << false;
        QTest::newRow("push on, both off") << true << false << false << false << false;
        QTest::newRow("push off, both on") << false << true << true << false << false;
        QTest::newRow("push off, mixed") << false << false << true << false << false;
    }

    // Under "푸시 알림" off the two rows show off and take no change; their
    // stored values stay and show again once it is back on.
    void dependentRows()
    {
        QFETCH(bool, push);
        QFETCH(bool, newSongs);
        QFETCH(bool, updates);
        QFETCH(bool, newSongsShown);
        QFETCH(bool, updatesShown);
        AppSettingsFixture f;
        // Stored through the settings and not the screen, while push has not been touched yet: the
        // screen's own setters take nothing once push is off.
        f.settings().setNotifyNewSongs(newSongs);
        f.settings().setNotifyUpdates(updates);
        AppSettingsController &screen = f.openScreen();
        screen.setNotificationsEnabled(push);

        QCOMPARE(screen.property("dependentRowsEnabled").toBool(), push);
        QCOMPARE(screen.newSongsShown(), newSongsShown);
        QCOMPARE(screen.updatesShown(), updatesShown);

        // Tries to flip both. In the row "push off, mixed" new songs stays false and updates stays
        // true; with push on both flip.
        screen.setNotifyNewSongs(!newSongs);
        screen.setNotifyUpdates(!updates);
        const bool changed = push;
        QCOMPARE(f.settings().state().notifyNewSongs, changed ? !newSongs : newSongs);
        QCOMPARE(f.settings().state().notifyUpdates, changed ? !updates : updates);

        screen.setNotificationsEnabled(true);
        QCOMPARE(screen.newSongsShown(), f.settings().state().notifyNewSongs);
        QCOMPARE(screen.updatesShown(), f.settings().state().notifyUpdates);
        // After a run with push off the original pair must show again, which proves that the rows
        // were only hidden and the attempted flips were dropped.
        if (!push) {
            QCOMPARE(screen.newSongsShown(), newSongs);
            QCOMPARE(screen.updatesShown(), updates);
        }
    }

    // With the schedule off, the time rows open nothing and the continuous
    // switch changes nothing; with continuous play on, the end row is shut.
    void scheduleBlockTakesNoInputWhileOff()
    {
        AppSettingsFixture f;
        AppSettingsController &screen = f.openScreen();
        // Relies on the schedule being off by default; the test does not switch it off itself.
        QVERIFY(!screen.scheduleEnabled());
        QVERIFY(!screen.property("scheduleBlockEnabled").toBool());
        screen.pickStart();
        screen.pickEnd();
        screen.setContinuousPlay(true);
        QCOMPARE(f.overlay().openCount(), 0);
        QVERIFY(!f.settings().state().continuousPlay);

        screen.setScheduleEnabled(true);
        QVERIFY(screen.property("scheduleBlockEnabled").toBool());
        QVERIFY(screen.endRowEnabled());
        screen.setContinuousPlay(true);
        QVERIFY(f.settings().state().continuousPlay);
        QVERIFY(!screen.endRowEnabled());
        // Continuous play shuts the end row alone: this call leaves the count at 0, and the start
        // row's call then raises it to 1.
        screen.pickEnd();
        QCOMPARE(f.overlay().openCount(), 0);
        screen.pickStart();
        QCOMPARE(f.overlay().openCount(), 1);
    }

    void pickedTimeIsSet_data()
    {
        QTest::addColumn<bool>("end");
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<int>("expected");
        // The picker answers in minutes since midnight: 7 * 60 + 45 is 465. An invalid QVariant
        // stands for a cancel, so those rows expect the defaults 540 and 1320.
        QTest::newRow("start confirmed") << false << QVariant(7 * 60 + 45) << 465;
        QTest::newRow("end confirmed") << true << QVariant(23 * 60 + 59) << 1439;
        QTest::newRow("start cancelled") << false << QVariant() << 540;
        QTest::newRow("end cancelled") << true << QVariant() << 1320;
    }

    // The picker opens centred at the row's time; a confirmed time is set,
    // a cancel changes nothing.
    void pickedTimeIsSet()
    {
        QFETCH(bool, end);
        QFETCH(QVariant, answer);
        QFETCH(int, expected);
        AppSettingsFixture f;
        AppSettingsController &screen = f.openScreen();
        screen.setScheduleEnabled(true);
        end ? screen.pickEnd() : screen.pickStart();
        QCOMPARE(f.overlay().openCount(), 1);
        OverlayRequest *picker = f.overlay().topRequest();
        QCOMPARE(picker->kind(), OverlayRequest::Kind::Dialog);
        QCOMPARE(picker->source().toUrl().fileName(), u"TimePickerDialog.qml"_s);
        // The stored time is split for the wheels: 1320 is 22 hours and 0 minutes, 540 is 9 hours
        // and 0 minutes.
        QCOMPARE(picker->properties().value(u"hours"_s).toInt(), end ? 22 : 9);
        QCOMPARE(picker->properties().value(u"minutes"_s).toInt(), 0);
        // Stands in for the dialog's own buttons, as no page is loaded here.
        picker->close(answer);
        QTRY_COMPARE(f.overlay().openCount(), 0);
        // On a cancel the expected value is the one already stored, so there is no change to poll
        // for; the drain comes first so that a wrongly set time would show.
        VirtualClock::drain();
        const AppSettingsState state = f.settings().state();
        QCOMPARE(end ? state.playEndTimeMinutes : state.playStartTimeMinutes, expected);
    }

    // The picker is the screen's: it closes with it, and nothing is set.
    void pickerClosesWithTheScreen()
    {
        AppSettingsFixture f;
        f.openScreen().setScheduleEnabled(true);
        f.controller->pickStart();
        QCOMPARE(f.overlay().openCount(), 1);
        // Destroys the controller while its picker is open. The test goes through the fixture's
        // pointer and keeps no reference, which would dangle from here on.
        f.controller.reset();
        QCOMPARE(f.overlay().openCount(), 0);
        VirtualClock::drain();
        // Read after the drain, so that a picker left waiting could not set the time afterwards
        // unnoticed.
        QCOMPARE(f.settings().state().playStartTimeMinutes, 540);
    }

    // The toast shows at once; the switches come back to the defaults.
    void resetBringsTheDefaultsBack()
    {
        AppSettingsFixture f;
        AppSettingsController &screen = f.openScreen();
        screen.setAutoPlay(false);
        screen.setWifiOnly(true);
        screen.setNotificationsEnabled(false);
        screen.setScheduleEnabled(true);
        screen.setContinuousPlay(true);
        f.settings().setPlayStartTime(60);
        // The changes above are expected to reach the server in one PUT. It has to arrive before
        // the requests are cleared, or it would be counted against the reset below.
        QTRY_COMPARE(f.server.requestsTo("PUT", f.settingsPath()).size(), 1);
        f.server.clearRequests();

        screen.resetToDefaults();
        QCOMPARE(f.app().toastMessage(), u"설정이 초기화되었습니다"_s);
        // Compares the whole state with a freshly made one, so a field added later is covered as
        // well. The checks after it make sure that the screen shows the same.
        QCOMPARE(f.settings().state(), AppSettingsState{});
        QVERIFY(screen.autoPlay());
        QVERIFY(!screen.wifiOnly());
        QVERIFY(screen.notificationsEnabled());
        QVERIFY(screen.newSongsShown());
        // Off although push is on: updates are off by default, new songs are on.
        QVERIFY(!screen.updatesShown());
        QVERIFY(!screen.scheduleEnabled());
        QVERIFY(!screen.continuousPlay());
        QCOMPARE(screen.startTimeText(), u"09:00"_s);
        QCOMPARE(screen.endTimeText(), u"22:00"_s);
        idle(f);
        // The reset is local: once things are idle, the server has seen nothing beyond the round
        // trips.
        QVERIFY(requestsBesideRoundTrips(f.server).isEmpty());
    }

    // F11, Escape or the main layout's button: the switch follows, and
    // nothing here asks the mode to change. The user's toggle does.
    void backgroundSwitchFollowsTheMode()
    {
        AppSettingsFixture f;
        AppSettingsController &screen = f.openScreen();
        QSignalSpy redraws(&screen, &AppSettingsController::backgroundModeChanged);
        QVERIFY(!screen.backgroundMode());

        f.mode.enableBackgroundMode();
        // The switch flips at once, before the drain; the window's calls are compared only after
        // it.
        QVERIFY(screen.backgroundMode());
        QCOMPARE(redraws.size(), 1);
        VirtualClock::drain();
        QCOMPARE(f.windowManager.calls, enableCalls);

        f.windowManager.leaveFullScreenBySystem();
        QTRY_VERIFY(!screen.backgroundMode());
        QCOMPARE(redraws.size(), 2);

        // Emptied so that the next comparison holds the toggle's calls alone.
        f.windowManager.calls.clear();
        screen.toggleBackgroundMode();
        QTRY_VERIFY(screen.backgroundMode());
        QCOMPARE(f.windowManager.calls, enableCalls);
        screen.toggleBackgroundMode();
        QTRY_VERIFY(!screen.backgroundMode());
    }

    // A window that refuses the switch leaves the mode as it was; the
    // failure is logged, not thrown at the view.
    void failedToggleIsLogged()
    {
        AppSettingsFixture f;
        AppSettingsController &screen = f.openScreen();
        // Makes the fake refuse at the full-screen step; the same word must then turn up in the
        // log line.
        f.windowManager.failAt = u"fullScreen"_s;
        LogCapture log;

        screen.toggleBackgroundMode();

        QVERIFY2(log.contains(u"배경화면 모드 전환 실패 (무시): fullScreen"_s), qPrintable(log.lines.join(u'\n')));
        QVERIFY(!screen.backgroundMode());
    }

    void backgroundImageRowOpensThePicker()
    {
        AppSettingsFixture f;
        f.openScreen().openBackgroundSettings();
        QTRY_COMPARE(f.router().location(), u"/background-settings"_s);
    }
};

QTEST_MAIN(TestAppSettingsController)
#include "tst_app_settings_controller.moc"
