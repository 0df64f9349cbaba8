/*
 * Drives TvLayoutController through its calls and signals, with an engine, a router and an overlay
 * around it. A test brings the engine into a state, builds the controller over it with a rig, then
 * sends a key, a selection or a button press. It reads the outcome from the route stack, the open
 * dialogs, the emitted signals and the engine's state. The order counts, because the controller
 * also reacts to what is already true when it is built. Playback changes are waited for, while the
 * effects of a selection or the back key are checked directly after the call.
 */
#include "playback_alert_checks.h"
#include "playback_fixture.h"

#include "config/app_router.h"
#include "pages/subscription_message.h"
#include "pages/tv/tv_layout_controller.h"
#include "providers/auto_play_notifier.h"
#include "overlay/overlay_controller.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The layout's controller over the engine, the TV router (signed in, so it
// starts at /tv) and the overlay, with the quit recorded: how often, and
// what the player had been told by then.
struct LayoutRig {
    // Held by reference, so the fixture has to outlive the rig; the tests declare it first for
    // that reason.
    PlaybackFixture &f;
    AppRouter router{RouteTable::tv(), [] { return RedirectState{.isAuthenticated = true}; }};
    OverlayController overlay;
    std::shared_ptr<AutoPlayNotifier> autoPlay;
    int quits = 0;
    QStringList playerCallsAtQuit;
    // Both start as the opposite of what a quit should find, so a callback that never ran cannot
    // pass for a silenced player.
    bool playingAtQuit = true;
    ProcessingState processingAtQuit = ProcessingState::ready;
    // Declared last and therefore destroyed first: its end closes its dialogs, which needs the
    // overlay still alive.
    std::unique_ptr<TvLayoutController> controller;

    explicit LayoutRig(PlaybackFixture &fixture)
        : f(fixture)
    {
    }

    // Separate from the constructor so that a test can prepare the engine first. The engine must
    // have been started by then, since it is dereferenced here.
    TvLayoutController &attach(AuthNotifier *auth = nullptr)
    {
        // The countdown runs on the fixture's clock, so its 10 seconds pass only as far as a test
        // advances that clock.
        autoPlay = std::make_shared<AutoPlayNotifier>(
            AutoPlayEnvironment{.playback = *f.engine, .clock = f.clock, .delay = 10s, .enabled = true});
        controller = std::make_unique<TvLayoutController>(router, *f.engine, overlay, autoPlay, auth, [this] {
            // Nothing after this call may be counted on: the loop may end here.
            ++quits;
            // Copies taken inside the callback: reading the player after the call returned could
            // not tell a stop before the quit from one after it.
            playerCallsAtQuit = f.player.calls;
            playingAtQuit = f.player.playing();
            processingAtQuit = f.player.processingState();
        });
        return *controller;
    }

    // Bottom of the stack first, so a player opened over the home screen reads as /tv, /tv/player.
    QStringList rootLocations() const { return router.navigator(rootNavigatorKey).locations(); }
    // Empty when no dialog is open, which lets a table row use "" for "no dialog".
    QString topTitle() const { return overlay.topRequest() ? overlay.topRequest()->title() : QString(); }
};

// An engine with a queue restored from the cache, paused.
PlaybackNotifier &startPaused(PlaybackFixture &f, int songs = 3)
{
    // The queue has to be in the cache before the start, as starting is what restores it.
    f.cacheQueue(testSongs(songs), 0);
    PlaybackNotifier &engine = f.start();
    // A restored queue starts playing by itself: pause it.
    if (f.settle([&] { return f.state().isPlaying; }, 1000))
        wait(engine.togglePlay());
    f.settle([&] { return !f.state().isPlaying; });
    f.idle();
    return engine;
}

// The text without an account. With a user who has a label, the same text is followed by the login
// line, see loginLabel().
const QString plainSubscriptionMessage = u"음악을 재생하려면 구독이 필요합니다.\n루모뮤직에서 구독해주세요."_s;

} // namespace

class TestTvLayoutController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What a key on a rail item does, on either content.
    void railKeys_data()
    {
        // 0 is the home content, 1 the account content. The rail items count 0 플레이어, 1 홈, 2 계정 정보,
        // 3 종료.
        QTest::addColumn<int>("content");
        QTest::addColumn<int>("navIndex");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("kind");
        // The return value of handleNavKey(): true means the key was consumed, even when nothing
        // moved.
        QTest::addColumn<bool>("used");
        // The rail item asked to take the focus, -1 for none.
        QTest::addColumn<int>("focusTo");
        QTest::addColumn<bool>("intoHome");
        QTest::addColumn<bool>("toLogout");
        QTest::newRow("down from 플레이어") << 0 << 0 << int(Qt::Key_Down) << "down" << true << 1 << false << false;
        QTest::newRow("held down from 홈") << 0 << 1 << int(Qt::Key_Down) << "repeat" << true << 2 << false << false;
        // The ends of the rail do not wrap. The key is still consumed there, so it cannot move the
        // focus by some other route.
        QTest::newRow("down on 종료 stays") << 0 << 3 << int(Qt::Key_Down) << "down" << true << -1 << false << false;
        QTest::newRow("up on 플레이어 stays") << 0 << 0 << int(Qt::Key_Up) << "down" << true << -1 << false << false;
        QTest::newRow("up from 종료") << 1 << 3 << int(Qt::Key_Up) << "down" << true << 2 << false << false;
        // Where Right leads depends on the content shown, not on the item focused: item 2 goes
        // into home here, while item 0 goes to the logout button in the next row.
        QTest::newRow("right into home") << 0 << 2 << int(Qt::Key_Right) << "down" << true << -1 << true << false;
        QTest::newRow("right to logout") << 1 << 0 << int(Qt::Key_Right) << "down" << true << -1 << false << true;
        QTest::newRow("left passes") << 0 << 1 << int(Qt::Key_Left) << "down" << false << -1 << false << false;
        QTest::newRow("key-up passes") << 0 << 1 << int(Qt::Key_Down) << "up" << false << -1 << false << false;
        // With an index of -1 there is no item to count from, so even Down is left unused.
        QTest::newRow("no rail item focused") << 0 << -1 << int(Qt::Key_Down) << "down" << false << -1 << false << false;
        QTest::newRow("enter is the button's") << 0 << 1 << int(Qt::Key_Return) << "down" << false << -1 << false << false;
        // The rail leaves Space alone because handleMediaKey() takes it as play/pause.
        QTest::newRow("space goes on") << 0 << 1 << int(Qt::Key_Space) << "down" << false << -1 << false << false;
    }

    void railKeys()
    {
        QFETCH(int, content);
        QFETCH(int, navIndex);
        QFETCH(int, key);
        QFETCH(QString, kind);
        QFETCH(bool, used);
        QFETCH(int, focusTo);
        QFETCH(bool, intoHome);
        QFETCH(bool, toLogout);
        PlaybackFixture f;
        startPaused(f);
        LayoutRig rig(f);
        TvLayoutController &controller = rig.attach();
        if (content == TvLayoutController::accountContent)
            controller.selectNav(TvLayoutController::AccountItem);
        QCOMPARE(controller.currentIndex(), content);

        // The spies come after the content is chosen: selecting the account item emits
        // accountFocusRequested itself, and that signal would be counted as the key's.
        QSignalSpy nav(&controller, &TvLayoutController::navFocusRequested);
        QSignalSpy home(&controller, &TvLayoutController::contentFocusRequested);
        QSignalSpy logout(&controller, &TvLayoutController::accountFocusRequested);
        QCOMPARE(controller.handleNavKey(navIndex, key, kind), used);

        // One signal at most. A move past the end of the rail (focusTo -1) must emit none, not
        // repeat the current index.
        QCOMPARE(nav.size(), focusTo < 0 ? 0 : 1);
        if (focusTo >= 0)
            QCOMPARE(nav.first().first().toInt(), focusTo);
        QCOMPARE(home.size(), intoHome ? 1 : 0);
        QCOMPARE(logout.size(), toLogout ? 1 : 0);
        if (toLogout)
            QCOMPARE(logout.first().first().toBool(), false);
        // A key only moves the focus. Reaching an item neither switches the content nor opens the
        // exit dialog; that takes selectNav().
        QCOMPARE(controller.currentIndex(), content);
        QCOMPARE(rig.overlay.openCount(), 0);
    }

    void selectActions_data()
    {
        QTest::addColumn<int>("navIndex");
        QTest::addColumn<QStringList>("locations");
        QTest::addColumn<int>("content");
        // The item marked as selected. 플레이어 and 종료 have no content of their own, so the mark stays
        // on 홈 (1) for them.
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("logoutAfterFrame");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("플레이어") << 0 << QStringList{u"/tv"_s, u"/tv/player"_s} << 0 << 1 << false << "";
        QTest::newRow("홈") << 1 << QStringList{u"/tv"_s} << 0 << 1 << false << "";
        QTest::newRow("계정 정보") << 2 << QStringList{u"/tv"_s} << 1 << 2 << true << "";
        QTest::newRow("종료") << 3 << QStringList{u"/tv"_s} << 0 << 1 << false << "앱 종료";
    }

    void selectActions()
    {
        QFETCH(int, navIndex);
        QFETCH(QStringList, locations);
        QFETCH(int, content);
        QFETCH(int, selected);
        QFETCH(bool, logoutAfterFrame);
        QFETCH(QString, dialog);
        PlaybackFixture f;
        // Paused, because a start of playback opens the player by itself and would add /tv/player
        // to rows that expect /tv alone.
        startPaused(f);
        LayoutRig rig(f);
        TvLayoutController &controller = rig.attach();
        QSignalSpy logout(&controller, &TvLayoutController::accountFocusRequested);

        controller.selectNav(navIndex);

        QCOMPARE(rig.rootLocations(), locations);
        // The player comes without a background: it picks its own.
        if (navIndex == TvLayoutController::PlayerItem)
            QVERIFY(!rig.router.navigator(rootNavigatorKey).top().extra.isValid());
        QCOMPARE(controller.currentIndex(), content);
        QCOMPARE(controller.selectedNavIndex(), selected);
        // Here the signal carries true, as the account content has only just been switched to;
        // Right from the rail, with that content already shown, sends false.
        QCOMPARE(logout.size(), logoutAfterFrame ? 1 : 0);
        if (logoutAfterFrame)
            QVERIFY(logout.first().first().toBool());
        QCOMPARE(rig.topTitle(), dialog);
        if (!dialog.isEmpty())
            QCOMPARE(rig.overlay.topRequest()->message(), u"앱을 종료하시겠습니까?"_s);
    }

    // Back: the account content returns home with 홈 focused; home asks to
    // quit; back in that dialog cancels it.
    void backOnEachContent()
    {
        PlaybackFixture f;
        startPaused(f);
        LayoutRig rig(f);
        TvLayoutController &controller = rig.attach();
        QSignalSpy nav(&controller, &TvLayoutController::navFocusRequested);

        // Starts from the account content so that the first back has somewhere to return to; only
        // the second one, on home, asks to quit.
        controller.selectNav(TvLayoutController::AccountItem);
        controller.handleBack();
        QCOMPARE(controller.currentIndex(), 0);
        QCOMPARE(controller.selectedNavIndex(), int(TvLayoutController::HomeItem));
        QCOMPARE(nav.size(), 1);
        QCOMPARE(nav.first().first().toInt(), int(TvLayoutController::HomeItem));
        QCOMPARE(rig.overlay.openCount(), 0);

        controller.handleBack();
        QCOMPARE(rig.topTitle(), u"앱 종료"_s);
        QVERIFY(controller.exitDialogShown());
        QCOMPARE(rig.overlay.topRequest()->actions().size(), 2);
        // A second back while it is open opens no second dialog.
        controller.handleBack();
        QCOMPARE(rig.overlay.openCount(), 1);

        // Goes through the request, as the back key does while the dialog is open. It must run
        // neither action, hence the checks that nothing quit and the player got no stop.
        rig.overlay.topRequest()->back();
        QCOMPARE(rig.overlay.openCount(), 0);
        QVERIFY(!controller.exitDialogShown());
        QCOMPARE(rig.quits, 0);
        QVERIFY(!f.player.calls.contains(u"stop"_s));
        QCOMPARE(rig.rootLocations(), QStringList{u"/tv"_s});
    }

    void mediaKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("used");
        // What the engine shows afterwards: playing, and the song's index.
        QTest::addColumn<bool>("playing");
        QTest::addColumn<int>("songIndex");
        QTest::newRow("play/pause") << int(Qt::Key_MediaTogglePlayPause) << "down" << true << false << 1;
        // A repeat counts like a press: one repeat event alone is enough to pause.
        QTest::newRow("play/pause held") << int(Qt::Key_MediaTogglePlayPause) << "repeat" << true << false << 1;
        QTest::newRow("space") << int(Qt::Key_Space) << "down" << true << false << 1;
        QTest::newRow("space held") << int(Qt::Key_Space) << "repeat" << true << false << 1;
        QTest::newRow("next") << int(Qt::Key_MediaNext) << "down" << true << true << 2;
        // Fast-forward and rewind change the song, exactly as next and previous do; they do not
        // seek.
        QTest::newRow("fast-forward held") << int(Qt::Key_AudioForward) << "repeat" << true << true << 2;
        QTest::newRow("previous") << int(Qt::Key_MediaPrevious) << "down" << true << true << 0;
        QTest::newRow("rewind held") << int(Qt::Key_AudioRewind) << "repeat" << true << true << 0;
        // A release is neither used nor acted on, otherwise one press of Space would toggle twice.
        QTest::newRow("space released") << int(Qt::Key_Space) << "up" << false << true << 1;
        QTest::newRow("other key") << int(Qt::Key_A) << "down" << false << true << 1;
    }

    void mediaKeys()
    {
        QFETCH(int, key);
        QFETCH(QString, kind);
        QFETCH(bool, used);
        QFETCH(bool, playing);
        QFETCH(int, songIndex);
        PlaybackFixture f;
        PlaybackNotifier &engine = f.playRestoredQueue(testSongs(4));
        // Moves on from song 0, so that "previous" has a song to go back to and is not confused
        // with staying put.
        wait(engine.nextSong());
        QVERIFY(f.settle([&] { return f.state().isPlaying && f.state().songIndex == 1; }));
        LayoutRig rig(f);
        TvLayoutController &controller = rig.attach();

        QCOMPARE(controller.handleMediaKey(key, kind), used);
        QVERIFY(f.settle([&] { return f.state().isPlaying == playing && f.state().songIndex == songIndex; }));
        // Rows that expect no change pass the wait above at once. Letting the engine go idle and
        // comparing again catches a change that arrives late.
        f.idle();
        QCOMPARE(f.state().isPlaying, playing);
        QCOMPARE(f.state().songIndex, songIndex);
    }

    // A held key acts on every repeat, not only on its key-down.
    void heldNextKeyMovesOnEachRepeat()
    {
        PlaybackFixture f;
        f.playRestoredQueue(testSongs(5));
        LayoutRig rig(f);
        TvLayoutController &controller = rig.attach();
        // Three events, so the index goes 0, 1, 2, 3. Five songs keep the last step clear of the
        // end of the queue.
        for (const QString &kind : {u"down"_s, u"repeat"_s, u"repeat"_s}) {
            const int before = f.state().songIndex;
            QVERIFY(controller.handleMediaKey(Qt::Key_MediaNext, kind));
            // Each move must have landed before the next event is sent, since the next round reads
            // its starting index from the state.
            QVERIFY(f.settle([&] { return f.state().songIndex == before + 1 && f.state().isPlaying; }));
        }
        QCOMPARE(f.state().songIndex, 3);
    }

    // Every start of playback opens the TV player, once: a pause and resume
    // with the player shown (or the background picker above it) stacks no
    // second player; once the player is closed, the next start opens it again.
    void playbackStartOpensThePlayerOnce()
    {
        PlaybackFixture f;
        PlaybackNotifier &engine = startPaused(f);
        LayoutRig rig(f);
        rig.attach();
        // The two helpers make a real change from paused to playing and back; it is this change
        // that opens the player, not the state of playing.
        const auto resume = [&] {
            wait(engine.togglePlay());
            return f.settle([&] { return f.state().isPlaying; });
        };
        const auto pause = [&] {
            wait(engine.togglePlay());
            return f.settle([&] { return !f.state().isPlaying; });
        };

        QVERIFY(resume());
        QCOMPARE(rig.rootLocations(), (QStringList{u"/tv"_s, u"/tv/player"_s}));
        QVERIFY(!rig.router.navigator(rootNavigatorKey).top().extra.isValid());

        QVERIFY(pause());
        QVERIFY(resume());
        QCOMPARE(rig.rootLocations(), (QStringList{u"/tv"_s, u"/tv/player"_s}));

        // The player is now covered, not on top. A check of the top route alone would miss it and
        // push a second player above the picker.
        rig.router.push(u"/tv/background-settings"_s);
        QVERIFY(pause());
        QVERIFY(resume());
        QCOMPARE(rig.rootLocations(), (QStringList{u"/tv"_s, u"/tv/player"_s, u"/tv/background-settings"_s}));

        // Two pops, first the picker and then the player. Playback goes on meanwhile, and the
        // pause that follows shows that neither closing nor stopping reopens the player.
        QVERIFY(rig.router.pop());
        QVERIFY(rig.router.pop());
        QVERIFY(pause());
        QCOMPARE(rig.rootLocations(), QStringList{u"/tv"_s});
        QVERIFY(resume());
        QCOMPARE(rig.rootLocations(), (QStringList{u"/tv"_s, u"/tv/player"_s}));
    }

    // Closing the dialog does not bring it back while the flag stays up; the
    // next raise does, and a flag already up when the layout comes opens it.
    void subscriptionDialogOpensOncePerRaise()
    {
        PlaybackFixture f;
        const QString playlist = DevServer::api(u"/playlist"_s);
        // One refusal for the start and one for the retry below, as queued answers are used up one
        // by one.
        f.server.enqueue("GET", playlist, DevAnswer::error(403, u"SUBSCRIPTION_REQUIRED"_s));
        f.server.enqueue("GET", playlist, DevAnswer::error(403, u"SUBSCRIPTION_REQUIRED"_s));
        f.start();
        // The flag must be up before the controller is built: this is the case where no change
        // follows to announce it.
        QVERIFY(f.settle([&] { return f.state().subscriptionExpired; }));
        LayoutRig rig(f);
        TvLayoutController &controller = rig.attach();
        QCOMPARE(rig.overlay.openCount(), 1);
        QCOMPARE(rig.topTitle(), subscriptionTitle);
        QCOMPARE(rig.overlay.topRequest()->message(), plainSubscriptionMessage);
        QVERIFY(controller.subscriptionDialogShown());

        // "다시 확인": closes, asks again; the second refusal raises the flag anew.
        rig.overlay.topRequest()->trigger(0);
        QCOMPARE(rig.overlay.openCount(), 0);
        QVERIFY(!controller.subscriptionDialogShown());
        // Waited for, because the dialog returns only when the server's second refusal has come
        // back.
        QVERIFY(f.settle([&] { return rig.overlay.openCount() == 1; }));
        QCOMPARE(rig.topTitle(), subscriptionTitle);

        // Closed by the back key while the flag stays up: it stays closed.
        rig.overlay.topRequest()->back();
        QVERIFY(!controller.subscriptionDialogShown());
        // Any change of state will do here. The layout reacts to the flag being raised, not to its
        // being up, so this must open nothing, unlike the TV player's controller.
        f.engine->toggleShuffle();
        f.idle();
        QCOMPARE(rig.overlay.openCount(), 0);
        QCOMPARE(rig.quits, 0);
    }

    void loginLabel_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("label");
        QTest::newRow("nickname and e-mail") << true << "카페" << "cafe@x.kr" << "카페 (cafe@x.kr)";
        QTest::newRow("nickname only") << true << "카페" << "" << "카페";
        // The label is the nickname followed by " (e-mail)", so an empty nickname leaves the
        // leading space.
        QTest::newRow("e-mail only") << true << "" << "cafe@x.kr" << " (cafe@x.kr)";
        QTest::newRow("neither") << true << "" << "" << "";
        QTest::newRow("no user") << false << "" << "" << "";
    }

    void loginLabel()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, nickname);
        QFETCH(QString, email);
        QFETCH(QString, label);
        std::optional<User> user;
        if (signedIn)
            user = User{.userId = u"u1"_s, .email = email, .nickname = nickname, .profileImage = {}, .provider = {}};
        // The :: is needed, since this slot has the same name and would hide the free function.
        QCOMPARE(::loginLabel(user), label);
        const QString message = subscriptionExpiredMessage(user);
        // An empty label drops the whole login line, not just the name, so no bare heading is left
        // at the end.
        QCOMPARE(message, label.isEmpty() ? plainSubscriptionMessage
                                          : plainSubscriptionMessage + u"\n\n현재 로그인: "_s + label);
    }

    // Both quit buttons close their dialog, stop the player and quit, in that
    // order, without waiting for the release: by the time the application is
    // asked to end, the player is already silent, so an event loop that ends
    // there leaves nothing playing.
    void quitButtonsSilenceThePlayerBeforeQuitting_data()
    {
        QTest::addColumn<bool>("subscription");
        QTest::newRow("exit dialog, 종료") << false;
        QTest::newRow("subscription dialog, 앱 종료") << true;
    }

    void quitButtonsSilenceThePlayerBeforeQuitting()
    {
        QFETCH(bool, subscription);
        PlaybackFixture f;
        // A refused start raises the flag but leaves nothing playing, so only the exit branch
        // begins with a sounding player.
        if (subscription) {
            f.server.enqueue("GET", DevServer::api(u"/playlist"_s), DevAnswer::error(403, u"SUBSCRIPTION_REQUIRED"_s));
            f.start();
            QVERIFY(f.settle([&] { return f.state().subscriptionExpired; }));
        } else {
            f.playRestoredQueue();
        }
        LayoutRig rig(f);
        TvLayoutController &controller = rig.attach();
        // The exit dialog has to be asked for, while the subscription dialog opens on attach()
        // because the flag is already up.
        if (!subscription)
            controller.selectNav(TvLayoutController::ExitItem);
        QCOMPARE(controller.subscriptionDialogShown(), subscription);
        QCOMPARE(rig.overlay.openCount(), 1);
        QVERIFY(f.player.playing() || subscription);
        // Forgets the calls made while starting, so that the list recorded at the quit can be
        // compared as a whole.
        f.player.calls.clear();

        // The quit button is the second action in both dialogs. Nothing is waited for afterwards:
        // closing, stopping and quitting must all happen within this call.
        rig.overlay.topRequest()->trigger(1);

        QCOMPARE(rig.overlay.openCount(), 0);
        QCOMPARE(rig.quits, 1);
        QCOMPARE(rig.playerCallsAtQuit, QStringList{u"stop"_s});
        QVERIFY(!rig.playingAtQuit);
        QCOMPARE(rig.processingAtQuit, ProcessingState::idle);
    }

    // Keys that reach the layout unused restart the quiet spell.
    void keySeenRestartsTheCountdown()
    {
        PlaybackFixture f;
        startPaused(f);
        LayoutRig rig(f);
        TvLayoutController &controller = rig.attach();
        // The key comes at 9 s, so the 10 s run out at 19 s. At 18 s only 9 have passed since it,
        // but without the restart the countdown would have ended at 10 s.
        f.clock.advance(9s);
        controller.keySeen();
        f.clock.advance(9s);
        f.idle();
        QVERIFY(!rig.autoPlay->completed());
        f.clock.advance(1s);
        QVERIFY(rig.autoPlay->completed());
    }

    // The dialogs belong to the layout: they close when it goes.
    void dialogsCloseWithTheLayout()
    {
        PlaybackFixture f;
        startPaused(f);
        LayoutRig rig(f);
        rig.attach().selectNav(TvLayoutController::ExitItem);
        QCOMPARE(rig.overlay.openCount(), 1);
        // Destroys the controller alone and leaves the overlay, so the dialog can only have been
        // closed by the controller. No action may run on the way.
        rig.controller.reset();
        QCOMPARE(rig.overlay.openCount(), 0);
        QCOMPARE(rig.quits, 0);
    }
};

// The .moc file has to be included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestTvLayoutController)
#include "tst_tv_layout_controller.moc"
