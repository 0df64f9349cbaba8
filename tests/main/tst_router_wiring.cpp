/*
 * Checks that the sign-in state, the stored welcome flag and the router of one container act
 * together. Cases store tokens or the flag in the fixture, drive the notifiers or the start-up
 * restores, then read the router's location and, where it matters, how often its refresh signal
 * came. Every case builds its own fixture, and what a restore is to find has to be stored before
 * runRestores.
 */
#include "container_fixture.h"
#include "task_wait.h"

#include "main/router_refresh_notifier.h"
#include "pages/main_layout_controller.h"
#include "providers/auto_play_notifier.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The application's container against the loopback server, with the
// restores the start-up runs.
struct ContainerFixture : ServerContainer {
    void runRestores()
    {
        // The list outlives each wait, and with it the callable whose coroutine is still running.
        // One restore ends before the next begins.
        for (auto &restore : container->startupRestores())
            wait(restore.run());
    }
};

} // namespace

// Lets the optional be a data column; the macro specialises a Qt template, so it has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(std::optional<PreferenceValue>)

class TestRouterWiring : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void restoreFinishedAfterTheRouterStarted()
    {
        ContainerFixture f;
        f.preferences->values.insert(OnboardingNotifier::welcomeKey, true);
        const auto [access, refresh] = f.server.demo().issueTokens(u"user-1234"_s);
        wait(f.rootServices.tokens.saveTokens(access, refresh));
        wait(f.rootServices.tokens.saveStoreId(u"store-1234"_s));

        // The root view can show before the restores end (they time out).
        QCOMPARE(f.router().location(), u"/welcome");
        f.runRestores();

        QCOMPARE(f.router().location(), u"/home");
        // The same router object moved from /welcome to /home; a container that had made a new one
        // would fail here.
        QCOMPARE(f.container->property("routerProvider").value<AppRouter *>(), &f.router());
    }

    void redirectRunsOnlyWhenTheSignInOrTheFlagChanges()
    {
        ContainerFixture f;
        auto *refresh = f.router().findChild<RouterRefreshNotifier *>();
        QVERIFY(refresh);
        QSignalSpy refreshes(refresh, &RouterRefreshNotifier::refresh);
        QCOMPARE(f.router().location(), u"/welcome");

        f.router().go(u"/login"_s);
        wait(f.container->onboardingProvider().markWelcomeSeen());
        QCOMPARE(refreshes.count(), 1);
        QCOMPARE(f.preferences->values.value(OnboardingNotifier::welcomeKey), PreferenceValue(true));
        QCOMPARE(f.router().location(), u"/login");

        // A failed sign-in: loading and an error come and go, nobody moves.
        wait(f.auth().deviceCodeLogin(u"9999"_s));
        QVERIFY(f.auth().hasError());
        f.auth().clearError();
        // Still 1, the refresh from markWelcomeSeen: the failed attempt and the cleared error add
        // none.
        QCOMPARE(refreshes.count(), 1);

        wait(f.auth().deviceCodeLogin(u"2468"_s));
        QCOMPARE(refreshes.count(), 2);
        QCOMPARE(f.router().location(), u"/onboarding/step1");

        f.router().push(u"/onboarding/complete"_s);
        f.auth().clearNewUserFlag();
        QCOMPARE(refreshes.count(), 3);
        QCOMPARE(f.router().location(), u"/home");

        f.auth().onSessionExpired();
        QCOMPARE(refreshes.count(), 4);
        // Compares the whole stack, so a page left beneath /login would fail too.
        QCOMPARE(f.router().navigator(rootNavigatorKey).locations(), QStringList{"/login"});
    }

    void welcomeFlagIsRead_data()
    {
        QTest::addColumn<std::optional<PreferenceValue>>("stored");
        QTest::addColumn<bool>("expected");
        QTest::newRow("absent") << std::optional<PreferenceValue>() << false;
        QTest::newRow("true") << std::optional<PreferenceValue>(true) << true;
        QTest::newRow("false") << std::optional<PreferenceValue>(false) << false;
        // The text is not converted: only a stored bool true counts, so this row stays on
        // /welcome.
        QTest::newRow("a text is no flag") << std::optional<PreferenceValue>(u"true"_s) << false;
    }

    void welcomeFlagIsRead()
    {
        QFETCH(std::optional<PreferenceValue>, stored);
        QFETCH(bool, expected);
        ContainerFixture f;
        if (stored)
            f.preferences->values.insert(OnboardingNotifier::welcomeKey, *stored);

        f.runRestores();

        QCOMPARE(f.container->onboardingProvider().hasSeenWelcome(), expected);
        // No tokens were saved, so a seen welcome leads to /login and not to /home.
        QCOMPARE(f.router().location(), expected ? u"/login"_s : u"/welcome"_s);
    }

    void autoPlayLivesWithTheLayout()
    {
        ContainerFixture f;
        // Weak, because a shared pointer held here would itself keep the notifier alive past the
        // layout.
        std::weak_ptr<AutoPlayNotifier> held;
        {
            MainLayoutController layout;
            layout.setContainer(f.container.get());
            QVERIFY(layout.autoPlay());
            held = f.container->autoPlayProvider();
            QCOMPARE(held.lock().get(), layout.autoPlay());
        }
        // The layout went (a sign-out): the next one gets a new countdown.
        QVERIFY(held.expired());
    }
};

QTEST_GUILESS_MAIN(TestRouterWiring)
#include "tst_router_wiring.moc"
