/*
 * Drives real Qt windows to check the host's window handling: the main window's start-up look, the
 * centring arithmetic, and the manager that fixes, frees and full-screens a window. The window
 * tests share one set of start-up options and compare the result with one fixed size and two title
 * bar flag sets. Changes of state and size can arrive through the event loop, so the tests wait
 * for them, then make a round trip to the window system and compare again to catch late ones.
 */
#include "support/event_round_trip.h"

#include "plugins/main_window.h"
#include "plugins/qt_screen_query.h"
#include "plugins/quick_window_manager.h"

#include <QCoroTask>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace {

const QSize fixedSize(450, 800);

// Minimum and maximum equal the size, which leaves the window a single permitted size.
WindowOptions startupOptions()
{
    WindowOptions options;
    options.size = fixedSize;
    options.minimumSize = fixedSize;
    options.maximumSize = fixedSize;
    options.title = QStringLiteral("루모뮤직");
    return options;
}

// The flags that make the title bar: a normal one, with the window system's
// buttons (not customised) on a window that can change its size, and the
// same without maximise on a fixed one.
Qt::WindowFlags titleBar(Qt::WindowFlags flags)
{
    // Flags outside this mask, such as staying on top, are dropped, so they cannot disturb a
    // comparison of title bars.
    return flags
        & (Qt::WindowType_Mask | Qt::FramelessWindowHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
           | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
           | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint | Qt::WindowShadeButtonHint);
}
const Qt::WindowFlags resizableTitleBar = Qt::Window;
// With CustomizeWindowHint the default decorations are off, so each wanted part has to be listed;
// maximise is the one left out on purpose by the fixed window.
const Qt::WindowFlags fixedTitleBar = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
    | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

// Runs the task on the event loop until it completes.
void runToEnd(QCoro::Task<> task)
{
    bool done = false;
    // The task and the flag are passed as parameters, not captured. Parameters live in the
    // coroutine's own frame, while captures would live in the lambda object, which is gone at the
    // end of this statement even though the coroutine may still be suspended.
    auto wrapper = [](QCoro::Task<> inner, bool &flag) -> QCoro::Task<> {
        co_await std::move(inner);
        flag = true;
    }(std::move(task), done);
    QTRY_VERIFY_WITH_TIMEOUT(done, 2000);
}

} // namespace

class TestHostWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mainWindowOpensFixedAndCentred()
    {
        MainWindow window;
        QCOMPARE(window.size(), fixedSize);
        QCOMPARE(window.minimumSize(), fixedSize);
        QCOMPARE(window.maximumSize(), fixedSize);
        QCOMPARE(window.title(), QStringLiteral("루모뮤직"));
        QCOMPARE(window.resizeMode(), QQuickView::SizeRootObjectToView);
        QCOMPARE(titleBar(window.flags()), fixedTitleBar);
        const QRect area = QtScreenQuery().displayAreaUnderPointer();
        // The expected rectangle is built from the display area read just above, so the test holds
        // for different screen sizes. Centres are compared, with both rectangles of the same size.
        QCOMPARE(window.geometry().center(), QRect(QtScreenQuery::centredTopLeft(fixedSize, area), fixedSize).center());
    }

    void centring_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("topLeft");
        // Half of the spare room is added to the area's own origin: 1920 + (1280 - 450) / 2 = 2335
        // and 24 + (1000 - 800) / 2 = 124.
        QTest::newRow("second display, offset") << QSize(450, 800) << QRect(1920, 24, 1280, 1000) << QPoint(2335, 124);
        // An odd remainder is rounded down: 549 / 2 gives 274 and 199 / 2 gives 99.
        QTest::newRow("odd remainder") << QSize(451, 801) << QRect(0, 0, 1000, 1000) << QPoint(274, 99);
        // The width fits, so x is 10 + (1366 - 450) / 2 = 468. The height is 56 short, and instead
        // of moving up by 28 the window stays at the area's top, 24, which keeps its title bar
        // reachable.
        QTest::newRow("area smaller than window") << QSize(450, 800) << QRect(10, 24, 1366, 744) << QPoint(468, 24);
    }

    void centring()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, area);
        QFETCH(QPoint, topLeft);
        QCOMPARE(QtScreenQuery::centredTopLeft(size, area), topLeft);
    }

    void startupOptionsMakeAFixedWindow()
    {
        QQuickWindow window;
        // The window starts with a wrong size and no frame, so the checks below can pass only if
        // the manager changed both.
        window.resize(300, 300);
        window.setFlag(Qt::FramelessWindowHint);
        QuickWindowManager manager(&window);
        runToEnd(manager.ensureInitialized());
        runToEnd(manager.waitUntilReadyToShow(startupOptions()));
        manager.setResizable(false);
        manager.show();
        manager.focus();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(window.size(), fixedSize);
        QCOMPARE(window.minimumSize(), fixedSize);
        QCOMPARE(window.maximumSize(), fixedSize);
        QCOMPARE(window.title(), QStringLiteral("루모뮤직"));
        QCOMPARE(titleBar(window.flags()), fixedTitleBar);

        // Wider than the maximum and lower than the minimum, so both limits are put to the test at
        // once.
        window.resize(1000, 500);
        QTRY_COMPARE(window.size(), fixedSize);
        QVERIFY(windowSystemRoundTrip());
        // Compared a second time because an answer from the window system could still have changed
        // the size after the first match.
        QCOMPARE(window.size(), fixedSize);
    }

    // Background mode makes the window resizable for its full screen and
    // fixes it again after; the maximise button follows.
    void maximiseButtonFollowsTheResizableSwitch()
    {
        QQuickWindow window;
        // Lies outside the titleBar() mask, so it does not affect the comparisons and is checked
        // by itself at the end.
        window.setFlag(Qt::WindowStaysOnTopHint);
        QuickWindowManager manager(&window);
        runToEnd(manager.waitUntilReadyToShow(startupOptions()));
        manager.setResizable(false);
        QCOMPARE(titleBar(window.flags()), fixedTitleBar);
        manager.setResizable(true);
        QCOMPARE(titleBar(window.flags()), resizableTitleBar);
        manager.setResizable(false);
        QCOMPARE(titleBar(window.flags()), fixedTitleBar);
        // What the title bar does not decide stays.
        QVERIFY(window.flags() & Qt::WindowStaysOnTopHint);
    }

    void readyToShowLeavesFullScreen()
    {
        QQuickWindow window;
        // Full screen is entered on the window directly, before the manager exists, so the manager
        // has to deal with a state it did not set.
        window.showFullScreen();
        QuickWindowManager manager(&window);
        runToEnd(manager.waitUntilReadyToShow(startupOptions()));
        QVERIFY(!manager.isFullScreen());
        QCOMPARE(window.windowStates(), Qt::WindowNoState);
        QCOMPARE(window.size(), fixedSize);
    }

    void fullScreenTogglesAndRestoresTheFixedSize()
    {
        QQuickWindow window;
        QuickWindowManager manager(&window);
        runToEnd(manager.waitUntilReadyToShow(startupOptions()));
        manager.setResizable(false);
        manager.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Created after the window is exposed, so the counts below start from zero whatever
        // happened while it was being shown.
        QSignalSpy changes(&manager, &WindowManager::fullScreenChanged);

        manager.setFullScreen(true);
        // The manager answers with the new state at once, while the signal is given time to
        // arrive.
        QVERIFY(manager.isFullScreen());
        QTRY_COMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).toBool(), true);
        // Asking again changes nothing and reports nothing.
        manager.setFullScreen(true);

        manager.setFullScreen(false);
        QVERIFY(!manager.isFullScreen());
        QTRY_COMPARE(changes.count(), 2);
        QTRY_COMPARE(window.size(), fixedSize);
        QVERIFY(windowSystemRoundTrip());
        // Still two after the round trip: one for entering and one for leaving. A report for the
        // repeated request would have made it three.
        QCOMPARE(changes.count(), 2);
        QCOMPARE(changes.at(1).at(0).toBool(), false);
        QCOMPARE(window.minimumSize(), fixedSize);
        QCOMPARE(window.maximumSize(), fixedSize);
    }

    void fullScreenChangesMadeElsewhereAreReported()
    {
        QQuickWindow window;
        QuickWindowManager manager(&window);
        runToEnd(manager.waitUntilReadyToShow(startupOptions()));
        manager.setResizable(false);
        manager.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy changes(&manager, &WindowManager::fullScreenChanged);

        // What the desktop does when the user picks full screen from its menu.
        window.setWindowStates(Qt::WindowFullScreen);
        QTRY_COMPARE(changes.count(), 1);
        // Going from full screen to maximised counts as leaving full screen, hence a second
        // report, with false.
        window.setWindowStates(Qt::WindowMaximized);
        QTRY_COMPARE(changes.count(), 2);
        QCOMPARE(changes.at(1).at(0).toBool(), false);
        // Neither the maximised nor the normal state is full screen, so this step must not add a
        // report; the count stays at two.
        window.setWindowStates(Qt::WindowNoState);
        QTRY_COMPARE(window.size(), fixedSize);
        QVERIFY(windowSystemRoundTrip());
        QCOMPARE(changes.count(), 2);
    }
};

QTEST_MAIN(TestHostWindow)
#include "tst_host_window.moc"
