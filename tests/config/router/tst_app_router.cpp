/*
 * Drives the router together with the main layout's tab and back-key rules, without any window.
 * Shell joins a router, a playback engine, the auto-play decision and the layout controller around
 * one RedirectState that the test owns. The router reads that state through a callback, so a test
 * assigns f.state and then calls refresh() or navigates to make the change count. Most
 * table-driven tests write their steps as short strings, replay them on a new Shell and then
 * compare the location and the page stacks.
 */
#include "playback_fixture.h"
#include "task_wait.h"

#include "config/app_router.h"
#include "pages/main_layout_controller.h"
#include "providers/auto_play_notifier.h"
#include "providers/playback_notifier.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// "out", "out+welcome", "new", "in" (signed in, returning).
RedirectState stateOf(const QString &name)
{
    // All three flags come from exact matches: "new" sets isAuthenticated and isNewUser, "in" sets
    // isAuthenticated alone, and "out" leaves all three false, as would a misspelt name.
    RedirectState state;
    state.isAuthenticated = name == u"new" || name == u"in";
    state.isNewUser = name == u"new";
    state.hasSeenWelcome = name == u"out+welcome";
    return state;
}

// A router over a state the test sets, with the main layout's rules.
struct Shell {
    // The parameter hides the member of the same name, so the callback needs this->state: it must
    // read the member as it is at the time of each call, not the constructor's argument.
    explicit Shell(const QString &state = u"in"_s, bool tv = false, bool autoPlayOn = true)
        : state(stateOf(state))
        , router(RouteTable::forPlatform(tv), [this] { return this->state; })
        , autoPlay(std::make_shared<AutoPlayNotifier>(AutoPlayEnvironment{
              .playback = playback, .clock = engine.clock, .delay = engine.timings.autoPlayDelay, .enabled = autoPlayOn}))
        , layout(router, playback, autoPlay)
    {
    }

    // Members are built in this order, whatever the initializer list says: autoPlay needs playback
    // and the engine's clock, and layout needs the router, playback and autoPlay. Moving one above
    // what it refers to would hand over an object not yet constructed.
    RedirectState state;
    AppRouter router;
    PlaybackFixture engine;
    PlaybackNotifier &playback = engine.start();
    std::shared_ptr<AutoPlayNotifier> autoPlay;
    MainLayoutController layout;

    QString location() const { return router.location(); }
    const RouterStack &tab(NavigatorKey key) const { return router.navigator(key); }
};

} // namespace

class TestAppRouter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void redirect_data()
    {
        // Rows with both location and later empty check where constructing the router alone leads;
        // the others add a go, a state change with refresh, or both.
        QTest::addColumn<bool>("tv");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("location"); // empty: stay at the initial location
        QTest::addColumn<QString>("later");    // a change of state after that, then the refresh
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("expectedName");

        QTest::newRow("cold start, stored sign-in") << false << "in" << "" << "" << "/home" << "home";
        QTest::newRow("cold start, nothing stored") << false << "out" << "" << "" << "/welcome" << "welcome";
        QTest::newRow("cold start, welcome seen") << false << "out+welcome" << "" << "" << "/login" << "login";
        QTest::newRow("welcome to login is free") << false << "out" << "/login" << "" << "/login" << "login";
        QTest::newRow("login to welcome is free") << false << "out+welcome" << "/welcome" << "" << "/welcome" << "welcome";
        QTest::newRow("signed out, deep screen") << false << "out+welcome" << "/album/7" << "" << "/login" << "login";
        QTest::newRow("signed out, a tab") << false << "out" << "/menu" << "" << "/welcome" << "welcome";
        QTest::newRow("signed out, onboarding") << false << "out" << "/onboarding/step2" << "" << "/welcome" << "welcome";
        QTest::newRow("new user, a tab") << false << "new" << "/home" << "" << "/onboarding/step1" << "onboardingStep1";
        QTest::newRow("new user, login") << false << "new" << "/login" << "" << "/onboarding/step1" << "onboardingStep1";
        QTest::newRow("new user, already onboarding") << false << "new" << "/onboarding/step3" << "" << "/onboarding/step3" << "onboardingStep3";
        QTest::newRow("new user, completion") << false << "new" << "/onboarding/complete" << "" << "/onboarding/complete" << "onboardingComplete";
        QTest::newRow("returning, login") << false << "in" << "/login" << "" << "/home" << "home";
        QTest::newRow("returning, welcome") << false << "in" << "/welcome" << "" << "/home" << "home";
        QTest::newRow("returning, onboarding") << false << "in" << "/onboarding/complete" << "" << "/home" << "home";
        // The redirect must match on the path alone: with the query compared too,
        // "/login?from=push" would not be recognised as the login screen and would stay.
        QTest::newRow("returning, query ignored") << false << "in" << "/login?from=push" << "" << "/home" << "home";
        QTest::newRow("returning, deep screen") << false << "in" << "/album/7" << "" << "/album/7" << "albumDetail";
        QTest::newRow("returning, queue") << false << "in" << "/playlist" << "" << "/playlist" << "playlist";
        // An address without a route is not redirected for a signed-in user; it stays the
        // location, and the page on top has an empty route name.
        QTest::newRow("returning, outside the table") << false << "in" << "/nowhere" << "" << "/nowhere" << "";
        // Two stages: "out+welcome" first lands on /login, then the state becomes "in" and the
        // refresh moves on to /home.
        QTest::newRow("restore finished after the view showed") << false << "out+welcome" << "" << "in" << "/home" << "home";
        QTest::newRow("restore finished, no store yet") << false << "out" << "" << "new" << "/onboarding/step1" << "onboardingStep1";
        QTest::newRow("sign-in on login, new user") << false << "out+welcome" << "/login" << "new" << "/onboarding/step1" << "onboardingStep1";
        QTest::newRow("onboarding completed") << false << "new" << "/onboarding/complete" << "in" << "/home" << "home";
        QTest::newRow("session expiry on a pushed screen") << false << "in" << "/user-info" << "out+welcome" << "/login" << "login";
        QTest::newRow("welcome seen while on welcome") << false << "out" << "/welcome" << "out+welcome" << "/welcome" << "welcome";

        QTest::newRow("tv: cold start signed out") << true << "out" << "" << "" << "/login" << "login";
        QTest::newRow("tv: cold start signed in") << true << "in" << "" << "" << "/tv" << "tvHome";
        QTest::newRow("tv: signed in never sees login") << true << "in" << "/login" << "" << "/tv" << "tvHome";
        QTest::newRow("tv: new user has no onboarding") << true << "new" << "/login" << "" << "/tv" << "tvHome";
        QTest::newRow("tv: signed out, player") << true << "out+welcome" << "/tv/player" << "" << "/login" << "login";
        // The TV table has no welcome or onboarding routes, so these addresses behave like any
        // unknown one: the location stays and the name is empty.
        QTest::newRow("tv: no welcome slides") << true << "in" << "/welcome" << "" << "/welcome" << "";
        QTest::newRow("tv: no onboarding screens") << true << "new" << "/onboarding/step1" << "" << "/onboarding/step1" << "";
        QTest::newRow("tv: restore finished late") << true << "out" << "" << "in" << "/tv" << "tvHome";
        QTest::newRow("tv: session expiry") << true << "in" << "/tv/background-settings" << "out" << "/login" << "login";
    }

    void redirect()
    {
        QFETCH(bool, tv);
        QFETCH(QString, state);
        QFETCH(QString, location);
        QFETCH(QString, later);
        QFETCH(QString, expected);
        QFETCH(QString, expectedName);
        Shell f(state, tv);

        if (!location.isEmpty())
            f.router.go(location);
        if (!later.isEmpty()) {
            f.state = stateOf(later);
            f.router.refresh();
        }

        // Compares the path without its query; the route name below shows that the page on top
        // really changed too.
        QCOMPARE(RouteTable::pathOf(f.location()), expected);
        const RouterStack &root = f.router.navigator(rootNavigatorKey);
        // When the root's top page is the shell, the visible screen is the top of the current
        // tab's own navigator; otherwise it is the root's top page itself.
        const RouterPage &shown = root.top().shell ? f.router.navigator(NavigatorKey(f.router.currentTab())).top()
                                                   : root.top();
        QCOMPARE(shown.route.name, expectedName);
    }

    void tabsKeepTheirStacks()
    {
        Shell f;
        // The key identifies a page. Comparing it later shows that the tab's first page was kept,
        // not replaced by a new one at the same location.
        const quint64 homeKey = f.tab(homeNavigatorKey).first().key;

        f.layout.tapTab(0);
        f.router.push(u"/playlist"_s);
        QCOMPARE(f.tab(NavigatorKey::Player).locations(), (QStringList{"/", "/playlist"}));
        // Pushing to a named tab also switches to it: MyAlbums is tab 1.
        f.router.pushTo(NavigatorKey::MyAlbums, u"/album/5"_s);
        QCOMPARE(f.router.currentTab(), 1);

        // Another tab and back: the stacked screen is still there.
        f.layout.tapTab(3);
        f.layout.tapTab(1);
        QCOMPARE(f.location(), u"/album/5");
        // Tapping the tab shown resets it; its first screen keeps its page.
        const quint64 albumsKey = f.tab(NavigatorKey::MyAlbums).first().key;
        f.layout.tapTab(1);
        QCOMPARE(f.tab(NavigatorKey::MyAlbums).locations(), QStringList{"/my-albums"});
        QCOMPARE(f.tab(NavigatorKey::MyAlbums).first().key, albumsKey);

        // The player tab always opens on the player, never on its queue...
        f.layout.tapTab(0);
        QCOMPARE(f.location(), u"/");
        // ...but a switch that is not a tap keeps its stack.
        f.router.push(u"/playlist"_s);
        f.layout.tapTab(3);
        // Returning with goBranch finds /playlist still on top, while tapTab(0) above came back to
        // "/". Code that must keep the player's stack therefore must not go through tapTab.
        f.router.goBranch(0);
        QCOMPARE(f.location(), u"/playlist");

        // The home tab opens on its first screen, whichever tab was shown.
        f.router.pushTo(homeNavigatorKey, u"/home/theme/3"_s);
        QCOMPARE(f.location(), u"/home/theme/3");
        f.layout.tapTab(3);
        f.layout.tapTab(2);
        QCOMPARE(f.tab(homeNavigatorKey).locations(), QStringList{"/home"});
        QCOMPARE(f.tab(homeNavigatorKey).first().key, homeKey);

        // A screen pushed onto the root covers the shell (and its tab bar)
        // and leaves with a tab switch.
        QVERIFY(f.router.tabBarShown());
        f.router.push(u"/user-info"_s);
        // The shell is itself a page of the root, so a depth of 2 means the shell with /user-info
        // above it. That is why shellShown() stays true while tabBarShown() turns false.
        QCOMPARE(f.router.navigator(rootNavigatorKey).depth(), 2);
        QVERIFY(f.router.shellShown());
        QVERIFY(!f.router.tabBarShown());
        f.layout.tapTab(0);
        QCOMPARE(f.router.navigator(rootNavigatorKey).depth(), 1);
        QVERIFY(f.router.tabBarShown());
        QCOMPARE(f.location(), u"/");
    }

    void redirectReplacesEveryStack()
    {
        Shell f;
        // Leaves something in three places, the player tab, the home tab and the root, so that the
        // redirect has every kind of stack to clear.
        f.router.goBranch(0);
        f.router.push(u"/playlist"_s);
        f.router.pushTo(homeNavigatorKey, u"/home/theme/1"_s);
        f.router.push(u"/user-info"_s);

        // Assigning the state does nothing by itself; the router looks at it again in refresh().
        f.state = stateOf(u"out+welcome"_s);
        f.router.refresh();
        QCOMPARE(f.router.navigator(rootNavigatorKey).locations(), QStringList{"/login"});
        QVERIFY(!f.router.shellShown());
        QVERIFY(!f.router.tabBarShown());
        for (int tab = 0; tab < f.router.tabCount(); ++tab)
            QVERIFY(f.tab(NavigatorKey(tab)).isEmpty());

        // The next sign-in builds the shell afresh: no stack of before.
        f.state = stateOf(u"in"_s);
        f.router.refresh();
        QCOMPARE(f.location(), u"/home");
        QCOMPARE(f.tab(homeNavigatorKey).locations(), QStringList{"/home"});
        // Only the home tab is filled after the sign-in. The player tab stays empty until
        // goBranch(0) opens it, and then starts at "/" without the earlier /playlist.
        QVERIFY(f.tab(NavigatorKey::Player).isEmpty());
        f.router.goBranch(0);
        QCOMPARE(f.location(), u"/");

        // A refresh whose redirect does not apply leaves everything in place.
        f.router.push(u"/playlist"_s);
        const QVariantList before = f.router.pages(0);
        f.router.refresh();
        QCOMPARE(f.router.pages(0), before);
    }

    // A go to what is shown changes nothing and announces nothing: the
    // onboarding's end leaves for /home after the redirect took it there.
    void goToWhatIsShown_data()
    {
        QTest::addColumn<QStringList>("before"); // "go:loc", "push:loc", "pushHome:loc", "state:name" (then a refresh)
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("unchanged");

        // Needs no steps, because a signed-in Shell already starts at /home.
        QTest::newRow("the home tab") << QStringList{} << "/home" << true;
        QTest::newRow("after the onboarding's redirect")
            << QStringList{"state:new", "go:/onboarding/complete", "state:in"} << "/home" << true;
        QTest::newRow("a screen of the root") << QStringList{"go:/album/7"} << "/album/7" << true;
        QTest::newRow("a tab screen with its parent") << QStringList{"go:/playlist"} << "/playlist" << true;
        QTest::newRow("the same screen, another query") << QStringList{} << "/home?tab=1" << false;
        // The location already equals the target here, yet the go is a change: push left the shell
        // beneath the album, and go does not keep that stack.
        QTest::newRow("a root screen above the shell") << QStringList{"push:/album/7"} << "/album/7" << false;
        QTest::newRow("a screen shown inside a tab") << QStringList{"pushHome:/home/theme/1"} << "/home/theme/1" << false;
        QTest::newRow("the player tab below its queue") << QStringList{"go:/playlist"} << "/" << false;
    }

    void goToWhatIsShown()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, target);
        QFETCH(bool, unchanged);
        Shell f;
        for (const QString &step : before) {
            // Takes all that follows the first colon: "push:/album/7" gives "/album/7".
            const QString arg = step.section(u':', 1);
            if (step.startsWith(u"go:"))
                f.router.go(arg);
            else if (step.startsWith(u"push:"))
                f.router.push(arg);
            else if (step.startsWith(u"pushHome:"))
                f.router.pushTo(homeNavigatorKey, arg);
            else if (step.startsWith(u"state:")) {
                f.state = stateOf(arg);
                f.router.refresh();
            }
        }
        // Index -1 stands for the root navigator, 0 and up for the tabs. The snapshots are taken
        // after the steps, so they hold exactly what the go must leave alone.
        const QVariantList root = f.router.pages(-1);
        QList<QVariantList> tabs;
        for (int tab = 0; tab < f.router.tabCount(); ++tab)
            tabs << f.router.pages(tab);
        // Created after the steps, or their own signals would be counted as well.
        QSignalSpy changed(&f.router, &AppRouter::changed);

        f.router.go(target);
        QCOMPARE(f.location(), target);
        if (!unchanged) {
            // One go announces itself once, however many stacks it touches.
            QCOMPARE(changed.count(), 1);
            return;
        }
        QCOMPARE(changed.count(), 0);
        QCOMPARE(f.router.pages(-1), root);
        for (int tab = 0; tab < f.router.tabCount(); ++tab)
            QCOMPARE(f.router.pages(tab), tabs[tab]);
    }

    void pushForResultAnswersWithThePop()
    {
        Shell f;
        // The page is pushed at once, before anyone waits for the result; the value given to pop()
        // then completes the task.
        auto named = f.router.pushForResult(u"/create-album"_s);
        QCOMPARE(f.location(), u"/create-album");
        QVERIFY(f.router.pop(u"새 앨범"_s));
        QCOMPARE(wait(std::move(named)), QVariant(u"새 앨범"_s));

        // Closed without a value: by a go, or a back that gives none.
        auto replaced = f.router.pushForResult(u"/album/3"_s);
        // The go removes the page that still owes an answer. Its task has to end with an invalid
        // QVariant, or the caller would wait forever.
        f.router.go(u"/menu"_s);
        QCOMPARE(wait(std::move(replaced)), QVariant());
        auto backed = f.router.pushForResult(u"/playlist"_s);
        QVERIFY(f.router.pop());
        QCOMPARE(wait(std::move(backed)), QVariant());

        // Never pushed: turned away by the redirect.
        f.state = stateOf(u"out+welcome"_s);
        // No refresh() is needed here: the push itself consults the changed state and is
        // redirected to /login, so the task ends without a page to answer it.
        auto refused = f.router.pushForResult(u"/faq"_s);
        QCOMPARE(f.location(), u"/login");
        QCOMPARE(wait(std::move(refused)), QVariant());
    }

    // Ids travel percent-encoded as one path segment; the screen gets them
    // decoded, whichever route carries them.
    void pathParametersArriveDecoded_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("name");
        // %EC%95%A8%EB%B2%94 is "앨범", %20 a space and %2F a slash. The path has to be split before
        // it is decoded, or the "2" after the slash would become a segment of its own.
        QTest::newRow("album") << "/album/%EC%95%A8%EB%B2%94%201%2F2" << "albumId";
        QTest::newRow("rename") << "/edit-album/%EC%95%A8%EB%B2%94%201%2F2" << "albumId";
        QTest::newRow("theme") << "/home/theme/%EC%95%A8%EB%B2%94%201%2F2" << "themeId";
    }

    void pathParametersArriveDecoded()
    {
        QFETCH(QString, location);
        QFETCH(QString, name);
        Shell f;
        f.router.go(u"/home"_s);
        f.router.push(location);
        // The location keeps the encoded form; only the parameter handed to the page is decoded.
        QCOMPARE(f.location(), location);
        // All three rows end up on the root navigator, the theme screen too, although pushTo can
        // place that one inside the home tab.
        const QVariantMap page = f.router.pages(-1).last().toMap();
        QCOMPARE(page.value(u"params"_s).toMap().value(name).toString(), u"앨범 1/2"_s);
    }

    void pushForResultOutlivesTheRouter()
    {
        // Held by pointer so that the router can be destroyed while its task is still pending; the
        // task must then finish with an invalid QVariant.
        auto f = std::make_unique<Shell>();
        auto pending = f->router.pushForResult(u"/inquiry"_s);
        f.reset();
        QCOMPARE(wait(std::move(pending)), QVariant());
    }

    void backKey_data()
    {
        QTest::addColumn<QStringList>("steps"); // "tab:i", "push:loc", "pushHome:loc", "playing"
        // The return value of handleBack(): false means the key was not used up, so the
        // application may leave.
        QTest::addColumn<bool>("used");
        QTest::addColumn<QString>("expected");

        QTest::newRow("home tab, nothing plays: may leave") << QStringList{} << false << "/home";
        QTest::newRow("home tab while playing: nothing") << QStringList{"playing"} << true << "/home";
        QTest::newRow("menu tab opens home") << QStringList{"tab:3"} << true << "/home";
        QTest::newRow("player tab opens home") << QStringList{"tab:0"} << true << "/home";
        // The theme screen stays on the home tab's stack while tab 1 shows. Back must open home
        // and drop that screen, which the depth check at the end confirms.
        QTest::newRow("another tab opens home at its first screen")
            << QStringList{"pushHome:/home/theme/1", "tab:1"} << true << "/home";
        QTest::newRow("queue screen closes first") << QStringList{"tab:0", "push:/playlist"} << true << "/";
        // Closing a stacked screen comes before the playing rule: back removes the theme screen
        // instead of doing nothing.
        QTest::newRow("home tab's own screen closes first")
            << QStringList{"pushHome:/home/theme/1", "playing"} << true << "/home";
    }

    void backKey()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, used);
        QFETCH(QString, expected);
        Shell f;
        for (const QString &step : steps) {
            const QString arg = step.section(u':', 1);
            if (step.startsWith(u"tab:"))
                f.layout.tapTab(arg.toInt());
            else if (step.startsWith(u"push:"))
                f.router.push(arg);
            else if (step.startsWith(u"pushHome:"))
                f.router.pushTo(homeNavigatorKey, arg);
            else if (step == u"playing")
                f.engine.player.setPlayingFromOutside(true);
        }

        // Must run before the location is read, as the call itself performs the navigation.
        QCOMPARE(f.layout.handleBack(), used);
        QCOMPARE(f.location(), expected);
        if (expected == u"/home")
            QCOMPARE(f.tab(homeNavigatorKey).depth(), 1);
    }

    void playbackStartShowsThePlayerTab_data()
    {
        QTest::addColumn<bool>("completed");
        QTest::addColumn<bool>("alreadyPlaying");
        QTest::addColumn<QString>("expected");
        // Auto-play is enabled by alreadyPlaying || !completed. The first row gives false, so the
        // decision falls at once; the second gives true with the clock left standing, so it stays
        // open; the third gives true and the clock is moved past the countdown.
        QTest::newRow("after the auto-play decision") << true << false << "/playlist";
        QTest::newRow("before the decision") << false << false << "/menu";
        QTest::newRow("no start: it was playing") << true << true << "/menu";
    }

    void playbackStartShowsThePlayerTab()
    {
        QFETCH(bool, completed);
        QFETCH(bool, alreadyPlaying);
        QFETCH(QString, expected);
        // Decided at once with the setting off; otherwise by a countdown that
        // ends while the music already plays.
        Shell f(u"in"_s, false, alreadyPlaying || !completed);
        // Leaves the queue open in the player tab and then shows the menu, so the expected
        // /playlist proves both the switch of tab and the kept stack.
        f.router.goBranch(0);
        f.router.push(u"/playlist"_s);
        f.layout.tapTab(3);
        f.engine.player.setPlayingFromOutside(alreadyPlaying);
        if (alreadyPlaying)
            f.engine.clock.advance(f.engine.timings.autoPlayDelay);
        // Confirms the setup before the actual step; otherwise a row expecting /menu could pass
        // for the wrong reason.
        QCOMPARE(f.autoPlay->completed(), completed);

        // In the last row this repeats the value already set, so playback does not start anew and
        // the menu stays.
        f.engine.player.setPlayingFromOutside(true);
        // With the tab's own stack: the open queue screen stays.
        QCOMPARE(f.location(), expected);
    }
};

// Runs on a QCoreApplication without a GUI, so nothing tested here may create a window.
QTEST_GUILESS_MAIN(TestAppRouter)
#include "tst_app_router.moc"
