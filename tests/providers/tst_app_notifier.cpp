#include "virtual_clock.h"

#include "providers/app_notifier.h"
#include "utils/with.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

class TestAppNotifier : public QObject {
    Q_OBJECT

private:
    static Timings timings(std::chrono::milliseconds toast)
    {
        Timings t;
        t.toastDuration = toast;
        return t;
    }

private Q_SLOTS:
    // On the application's own durations: two toasts 1 s apart, the second
    // shows at once and goes 3 s after it.
    void secondToastRestartsTheCount()
    {
        VirtualClock clock;
        AppNotifier notifier(Timings(), clock);
        notifier.showToast(QStringLiteral("첫 번째"));
        clock.advance(1s);
        QVERIFY(notifier.hasToast());

        notifier.showToast(QStringLiteral("두 번째"));
        QCOMPARE(notifier.toastMessage(), QStringLiteral("두 번째"));
        // The first call's count would have ended it 1 s before this.
        clock.advance(2999ms);
        QCOMPARE(notifier.toastMessage(), QStringLiteral("두 번째"));
        clock.advance(1ms);
        QVERIFY(!notifier.hasToast());
        QCOMPARE(clock.activeTimers(), 0);
    }

    // On the application's own durations: shown at 2,999 ms, gone at 3,000.
    void toastEndsAfterThreeSeconds()
    {
        VirtualClock clock;
        AppNotifier notifier(Timings(), clock);
        QSignalSpy changes(&notifier, &AppNotifier::stateChanged);
        notifier.showToast(QStringLiteral("저장되었습니다"));
        clock.advance(2999ms);
        QVERIFY(notifier.hasToast());
        clock.advance(1ms);
        QVERIFY(!notifier.hasToast());
        QCOMPARE(changes.count(), 2);
    }

    void hideIsImmediateAndTheNextToastShowsAgain()
    {
        VirtualClock clock;
        AppNotifier notifier(timings(60s), clock);
        QSignalSpy changes(&notifier, &AppNotifier::stateChanged);
        notifier.showToast(QStringLiteral("저장되었습니다"));
        notifier.hideToast();
        QVERIFY(!notifier.hasToast());
        notifier.hideToast(); // nothing left to change
        notifier.showToast(QStringLiteral("저장되었습니다"));
        QVERIFY(notifier.hasToast());
        QCOMPARE(changes.count(), 3);
    }

    void themeModeTogglesInMemoryAndKeepsTheToast()
    {
        VirtualClock clock;
        AppNotifier notifier(timings(60s), clock);
        QVERIFY(notifier.isDark());
        notifier.showToast(QStringLiteral("알림"));

        QSignalSpy changes(&notifier, &AppNotifier::stateChanged);
        notifier.toggleDarkMode();
        QCOMPARE(notifier.themeMode(), AppState::ThemeMode::Light);
        const auto previous = changes.at(0).at(0).value<AppState>();
        QCOMPARE(previous.themeMode, AppState::ThemeMode::Dark);
        QCOMPARE(notifier.toastMessage(), QStringLiteral("알림"));

        notifier.toggleDarkMode();
        QVERIFY(notifier.isDark());
        // Nothing is stored: a new notifier, like a new start, is dark.
        notifier.toggleDarkMode();
        QVERIFY(AppNotifier(timings(60s), clock).isDark());
    }

    // An edit's changes apply in its order: the toast cleared last is gone.
    void editsApplyInOrder()
    {
        const AppState state = with(AppState(), [](AppState &next) {
            next.themeMode = AppState::ThemeMode::Light;
            next.toastMessage = QStringLiteral("a");
            next.toastMessage.reset();
        });
        QCOMPARE(state.themeMode, AppState::ThemeMode::Light);
        QVERIFY(!state.toastMessage);
    }
};

QTEST_GUILESS_MAIN(TestAppNotifier)
#include "tst_app_notifier.moc"
