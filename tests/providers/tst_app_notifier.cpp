#include "providers/app_notifier.h"

#include <QElapsedTimer>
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
    void secondToastRestartsTheCount()
    {
        const auto duration = 500ms;
        AppNotifier notifier(timings(duration));
        notifier.showToast(QStringLiteral("첫 번째"));
        QTest::qWait(300);

        QElapsedTimer sinceSecond;
        sinceSecond.start();
        notifier.showToast(QStringLiteral("두 번째"));
        QCOMPARE(notifier.toastMessage(), QStringLiteral("두 번째"));

        qint64 hiddenAfter = -1;
        connect(&notifier, &AppNotifier::stateChanged, this, [&](const AppState &, const AppState &current) {
            if (!current.toastMessage)
                hiddenAfter = sinceSecond.elapsed();
        });
        QTRY_VERIFY_WITH_TIMEOUT(hiddenAfter >= 0, 5000);
        // The first call's timer would have ended it about 200 ms after the
        // second call; coarse timers may fire up to 5 % early.
        QVERIFY2(hiddenAfter >= 450, qPrintable(QString::number(hiddenAfter)));
        QVERIFY(!notifier.hasToast());
    }

    void hideIsImmediateAndTheNextToastShowsAgain()
    {
        AppNotifier notifier(timings(60s));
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
        AppNotifier notifier(timings(60s));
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
        QVERIFY(AppNotifier(timings(60s)).isDark());
    }

    void copyWithClearToastWins()
    {
        const AppState state = AppState().copyWith(AppState::ThemeMode::Light, QStringLiteral("a"), true);
        QCOMPARE(state.themeMode, AppState::ThemeMode::Light);
        QVERIFY(!state.toastMessage);
    }
};

QTEST_GUILESS_MAIN(TestAppNotifier)
#include "tst_app_notifier.moc"
