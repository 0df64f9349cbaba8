/*
 * Checks how BackgroundModeService moves a window between its fixed size and full-screen
 * background mode, and when its flag follows. Most tests use a ModeFixture, whose fake window
 * manager records calls, can fail at a named one and can report late; the mode is switched by
 * direct calls or by F11 and Escape through the KeyboardHub. They then compare the recorded calls,
 * the flag and the list of changes. One test uses a QuickWindowManager on a real window instead,
 * to see the sizes and the late full-screen report for real.
 */
#include "event_round_trip.h"
#include "fake_platform.h"
#include "log_capture.h"

#include "plugins/quick_window_manager.h"
#include "services/window/background_mode_service.h"
#include "services/window/keyboard_hub.h"

#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Compared as whole lists, so order counts as well as content. Enabling lifts the size limits
// before going full screen; disabling leaves full screen first and fixes the size afterwards.
const QStringList enableCalls{"resizable:true", "min:0x0", "max:99999x99999", "fullScreen:true"};
const QStringList disableCalls{"fullScreen:false", "min:450x800", "max:450x800",
                               "size:450x800",     "resizable:false", "centre"};

// The service on a fake window, with a real Qt Quick window for the focus:
// a text field and a plain control that can each take it.
struct ModeFixture {
    FakeWindowManager windowManager;
    KeyboardHub hub;
    // Built from hub, so it must stay declared after it; members are destroyed in reverse order,
    // which ends the service before the hub it was given.
    BackgroundModeService service{hub};
    QQuickWindow window;
    QQmlEngine engine;
    // Owned here, as setParentItem() sets only the visual parent. Declared after the engine so
    // that the item is destroyed before the engine that created it.
    std::unique_ptr<QQuickItem> field;
    QQuickItem control;
    // Window calls made before each change of the flag, and the new value.
    QList<QPair<int, bool>> changes;

    ModeFixture()
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nTextInput { width: 100; height: 20 }", QUrl());
        field.reset(qobject_cast<QQuickItem *>(component.create()));
        field->setParentItem(window.contentItem());
        control.setParentItem(window.contentItem());
        control.setFlag(QQuickItem::ItemIsFocusScope);
        window.resize(200, 200);
        window.show();
        window.requestActivate();
        hub.attach(&window);
        service.initialize(&windowManager);
        // Storing the call count at the moment of the signal shows whether the flag changed too
        // early: a change sent before the last enabling call would be recorded with 3 or less
        // instead of 4.
        QObject::connect(&service, &BackgroundModeService::changed, &service,
                         [this](bool on) { changes.append({int(windowManager.calls.size()), on}); });
    }

    // Goes straight to the hub, past the window, so the result tells whether a handler took the
    // key. A repeat is a press with the auto-repeat flag, while up is a release without it.
    bool key(int key, KeyEventKind kind)
    {
        QKeyEvent event(kind == KeyEventKind::up ? QEvent::KeyRelease : QEvent::KeyPress, key, Qt::NoModifier,
                        QString(), kind == KeyEventKind::repeat);
        return hub.dispatch(event);
    }

    // Through the window, as the window system delivers it: "p1000" is a
    // press at 1000 ms, "r1000" a release, "P" and "R" the same flagged as
    // auto-repeat.
    void deliver(int key, const QString &event)
    {
        // The first letter carries two facts: its lower-case form gives press or release, its case
        // the auto-repeat flag. So "P1500" becomes a flagged press at 1500 ms. The text must not
        // be empty.
        const QChar what = event.front();
        const bool press = what.toLower() == u'p';
        QKeyEvent sent(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, QString(),
                       what.isUpper());
        sent.setTimestamp(event.mid(1).toULong());
        QCoreApplication::sendEvent(&window, &sent);
    }
};

} // namespace

// Qt Test runs the private slots as tests, and one ending in _data fills the table for the slot of
// the same name, which then runs once per row. QFETCH finds a column by its name, so the variable
// and the column must be spelled alike.
class TestBackgroundMode : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void switchesTheWindowThenTheFlag()
    {
        ModeFixture fixture;

        fixture.service.enableBackgroundMode();
        QCOMPARE(fixture.windowManager.calls, enableCalls);
        // Enabling while already on must add no window calls, so the count stays at 4.
        fixture.service.enableBackgroundMode();
        QCOMPARE(fixture.windowManager.calls.size(), enableCalls.size());

        fixture.service.disableBackgroundMode();
        QCOMPARE(fixture.windowManager.calls, enableCalls + disableCalls);
        fixture.service.disableBackgroundMode();

        // Once each, and only after the last window call; the window's
        // synchronous report of our own full-screen exit changed nothing.
        const QList<QPair<int, bool>> expected{{4, true}, {10, false}};
        // The call list is not cleared in between, so the numbers are running totals: 4 after
        // enabling, then 4 + 6 = 10. A second report from either repeated call would add an entry
        // and fail here.
        QCOMPARE(fixture.changes, expected);
        QVERIFY(!fixture.service.isOn());
    }

    void failingWindowCallKeepsTheFlag_data()
    {
        QTest::addColumn<QString>("failAt");
        QTest::addColumn<bool>("fromOn");
        // The names are those in the call lists. "fullScreen" is the last enabling step and
        // "centre" the last disabling one, so the flag must hold even when all the other steps are
        // done; "size" fails midway.
        QTest::newRow("enable, full screen") << "fullScreen" << false;
        QTest::newRow("disable, size") << "size" << true;
        QTest::newRow("disable, centring") << "centre" << true;
    }

    void failingWindowCallKeepsTheFlag()
    {
        QFETCH(QString, failAt);
        QFETCH(bool, fromOn);
        ModeFixture fixture;
        if (fromOn)
            fixture.service.enableBackgroundMode();
        // Set only once the starting state is reached, so that the failure falls in toggle() and
        // not in the preparation.
        fixture.windowManager.failAt = failAt;

        // A direct caller gets the exception itself, unlike a key press, whose handler logs it.
        QVERIFY_THROWS_EXCEPTION(FakeFailure, fixture.service.toggle());
        QCOMPARE(fixture.service.isOn(), fromOn);

        // Nothing is left stuck: the next attempt runs again.
        fixture.windowManager.failAt.clear();
        // As the flag kept its value, this goes in the same direction as the failed attempt and
        // now completes it.
        fixture.service.toggle();
        QCOMPARE(fixture.service.isOn(), !fromOn);
    }

    // A key's switch that fails is logged with its line and used up; the
    // failure goes no further than the handler.
    void failingKeySwitchIsLogged_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("failAt");
        QTest::addColumn<QString>("logged");
        // The two keys log different texts, "background mode switch failed" for F11 and
        // "background mode release failed" for Escape, each followed by the failing call, here
        // "size" or "centre".
        QTest::newRow("F11") << int(Qt::Key_F11) << "size" << "배경 모드 전환 실패: ";
        QTest::newRow("Escape") << int(Qt::Key_Escape) << "centre" << "배경 모드 해제 실패: ";
    }

    void failingKeySwitchIsLogged()
    {
        QFETCH(int, key);
        QFETCH(QString, failAt);
        QFETCH(QString, logged);
        ModeFixture fixture;
        fixture.service.enableBackgroundMode();
        fixture.windowManager.failAt = failAt;
        LogCapture log;

        QVERIFY(fixture.key(key, KeyEventKind::down));

        QVERIFY2(log.contains(logged + failAt), qPrintable(log.lines.join(u'\n')));
        QVERIFY(fixture.service.isOn());
    }

    void lateReportOfOwnExitIsNotTheSystems()
    {
        ModeFixture fixture;
        fixture.windowManager.reportLater = true;
        fixture.service.enableBackgroundMode();
        // Delivers what the first enabling left queued, so that only reports from the two switches
        // below are still waiting.
        QCoreApplication::processEvents();

        // Off and on again before the window reports the exit.
        fixture.service.disableBackgroundMode();
        fixture.service.enableBackgroundMode();
        // The window's queued reports, delivered.
        QVERIFY(queuedRoundTrip());

        QVERIFY(fixture.service.isOn());
        // On, off and on make three. A fourth change would mean that the late exit report was
        // taken for the system's and had switched the mode off.
        QCOMPARE(fixture.changes.size(), 3);
    }

    void systemExitTurnsTheFlagOffWithoutWindowCalls()
    {
        ModeFixture fixture;
        fixture.service.enableBackgroundMode();
        // From here the list holds only what the system's exit and the two key presses cause.
        fixture.windowManager.calls.clear();

        fixture.windowManager.leaveFullScreenBySystem();
        QVERIFY(!fixture.service.isOn());
        QVERIFY(fixture.windowManager.calls.isEmpty());

        // F11 enables again, and the next disable restores the fixed window.
        QVERIFY(fixture.key(Qt::Key_F11, KeyEventKind::down));
        QVERIFY(fixture.service.isOn());
        QVERIFY(fixture.key(Qt::Key_F11, KeyEventKind::down));
        // The system's exit made no window calls, so the size limits were still the open ones;
        // both full lists must run again, with no step skipped as already done.
        QCOMPARE(fixture.windowManager.calls, enableCalls + disableCalls);
    }

    void switchesTheHostWindowBothWays()
    {
        KeyboardHub hub;
        BackgroundModeService service(hub);
        QQuickWindow window;
        window.resize(450, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QuickWindowManager windowManager(&window);
        windowManager.setResizable(false);
        service.initialize(&windowManager);
        QSignalSpy changes(&service, &BackgroundModeService::changed);

        service.enableBackgroundMode();
        // Full screen may arrive only on a later turn of the event loop. Without this wait the
        // disabling could start before the window had entered it, and there would be no real exit
        // to report.
        QTRY_VERIFY(window.windowStates() & Qt::WindowFullScreen);
        service.disableBackgroundMode();
        // The window reports the exit on a later turn; it stays ours.
        QVERIFY(windowSystemRoundTrip());

        QCOMPARE(changes.count(), 2);
        QVERIFY(!service.isOn());
        QCOMPARE(window.size(), QSize(450, 800));
        // Equal minimum and maximum sizes are what keep the window fixed after the exit.
        QCOMPARE(window.minimumSize(), QSize(450, 800));
        QCOMPARE(window.maximumSize(), QSize(450, 800));
    }

    void heldF11SwitchesOnce_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("switches");
        // X11 repeats every 40 ms or so after a first delay.
        QTest::newRow("flagged repeats")
            << QStringList{"p1000", "P1500", "R1540", "P1540", "R1580", "P1580", "r1700"} << 1;
        QTest::newRow("release and press pairs at one time")
            << QStringList{"p1000", "r1500", "p1500", "r1540", "p1540", "r1580", "p1580", "r1700"} << 1;
        // Unflagged repeats can be told from new presses only by the gap between release and
        // press. In these rows gaps of 0, 2 and 3 ms continue the hold, while 80 ms (r1080 to
        // p1160) and 300 ms (r1600 to p1900) start a new press.
        QTest::newRow("pairs a few ms apart")
            << QStringList{"p1000", "r1500", "p1502", "r1540", "p1543", "r1700"} << 1;
        QTest::newRow("pairs and flags mixed")
            << QStringList{"p1000", "r1500", "p1500", "R1540", "P1540", "r1700"} << 1;
        QTest::newRow("two quick presses") << QStringList{"p1000", "r1080", "p1160", "r1240"} << 2;
        QTest::newRow("held, released, held again")
            << QStringList{"p1000", "r1500", "p1500", "r1600", "p1900", "r2400", "p2400", "r2500"} << 2;
    }

    void heldF11SwitchesOnce()
    {
        QFETCH(QStringList, events);
        QFETCH(int, switches);
        ModeFixture fixture;
        QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
        // The plain control has to hold the focus, since F11 is left alone while a text field has
        // it. Active focus in turn needs the active window awaited above.
        fixture.control.forceActiveFocus();

        for (const QString &event : events) {
            fixture.deliver(Qt::Key_F11, event);
            // Each switch ends before the next repeat, as it does at X11's rate.
            QCoreApplication::processEvents();
        }

        QCOMPARE(fixture.changes.size(), switches);
    }

    void shortcutKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("textFocus");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<bool>("onAfter");
        const int down = int(KeyEventKind::down);
        QTest::newRow("F11 in window mode") << int(Qt::Key_F11) << down << false << false << true << true;
        QTest::newRow("F11 in background mode") << int(Qt::Key_F11) << down << false << true << true << false;
        QTest::newRow("F11 held") << int(Qt::Key_F11) << int(KeyEventKind::repeat) << false << false << false << false;
        QTest::newRow("F11 released") << int(Qt::Key_F11) << int(KeyEventKind::up) << false << false << false << false;
        // A focused text field keeps both shortcuts to itself: the key is reported as not handled
        // and the mode stays as it was, off here and on in the Escape row.
        QTest::newRow("F11 in a text field") << int(Qt::Key_F11) << down << true << false << false << false;
        QTest::newRow("Escape in background mode") << int(Qt::Key_Escape) << down << false << true << true << false;
        // Escape only leaves the mode. In window mode it is not handled, so it stays free for
        // others.
        QTest::newRow("Escape in window mode") << int(Qt::Key_Escape) << down << false << false << false << false;
        QTest::newRow("Escape in a text field") << int(Qt::Key_Escape) << down << true << true << false << true;
        QTest::newRow("another key") << int(Qt::Key_A) << down << false << true << false << true;
    }

    void shortcutKeys()
    {
        QFETCH(int, key);
        QFETCH(int, kind);
        QFETCH(bool, textFocus);
        QFETCH(bool, on);
        QFETCH(bool, handled);
        QFETCH(bool, onAfter);
        ModeFixture fixture;
        QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
        if (on)
            fixture.service.enableBackgroundMode();
        (textFocus ? fixture.field.get() : &fixture.control)->forceActiveFocus();
        // Confirms that the hub sees the intended focus, so a row cannot pass or fail because of a
        // focus that never arrived.
        QCOMPARE(fixture.hub.isTextFieldFocused(), textFocus);

        QCOMPARE(fixture.key(key, KeyEventKind(kind)), handled);
        QCOMPARE(fixture.service.isOn(), onAfter);
    }
};

QTEST_MAIN(TestBackgroundMode)
#include "tst_background_mode.moc"
