/*
 * Checks TvPlayerController: which background it picks, when its panel hides and returns, what
 * keys do, the texts and bars it shows, and its two dialogs. Most tests start the engine, build
 * the controller over it and then move the fixture's virtual clock, its network state or the
 * engine, so no real time has to pass for the countdown. The state of the engine feeds the panel,
 * the times and the dialogs alike, which is why a change as unrelated as shuffle serves to make
 * the controller look again. The rules for the background and the bars are static functions and
 * are tested without an engine.
 */
#include "container_fixture.h"
#include "log_capture.h"
#include "playback_alert_checks.h"
#include "playback_fixture.h"

#include "pages/tv/tv_player_controller.h"
#include "providers/auth_notifier.h"
#include "providers/tv_background_notifier.h"
#include "services/auth/auth_service.h"
#include "overlay/overlay_controller.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The engine with the TV player's controller over it, on the fixture's
// virtual clock, and a count of the times the application was asked to end.
struct TvPlayerScreen {
    PlaybackFixture &f;
    OverlayController overlay;
    int quits = 0;
    // Last member, so it is destroyed before the overlay in which it closes its dialogs.
    std::unique_ptr<TvPlayerController> controller;

    explicit TvPlayerScreen(PlaybackFixture &fixture)
        : f(fixture)
    {
    }

    // Everything passed in is optional: without an auth notifier the subscription message names no
    // account, and without a background notifier there is no selection to follow.
    TvPlayerController &attach(AuthNotifier *auth = nullptr, TvBackgroundNotifier *background = nullptr)
    {
        // The clock and the delays come from the fixture, so the tests can step to the exact
        // millisecond of the hide.
        controller = std::make_unique<TvPlayerController>(*f.engine, overlay, auth, background, nullptr, f.clock,
                                                          f.timings, [this] { ++quits; });
        return *controller;
    }

    // Lets the whole hide delay pass without input.
    void hide()
    {
        f.clock.advance(f.timings.tvControlsHide);
        QVERIFY(!controller->controlsVisible());
    }

    // The :: reaches the helper function of the same name; without it the method would find only
    // itself.
    QStringList openTitles() const { return ::openTitles(overlay); }
};

// Starts the engine on the middle one of three songs, playing.
void playMiddleSong(PlaybackFixture &f)
{
    // Index 1 of three leaves a neighbour on both sides, so a move to 0 or 2 is told apart from no
    // move.
    f.cacheQueue(testSongs(3), 1);
    f.start();
    QVERIFY(f.settle([&] { return f.state().isPlaying && f.state().songIndex == 1; }));
    f.idle();
}

const QString subscriptionText = u"음악을 재생하려면 구독이 필요합니다.\n루모뮤직에서 구독해주세요."_s;

} // namespace

class TestTvPlayerController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // --- the background -------------------------------------------------

    void backgroundChoice_data()
    {
        // A QVariant, because the table has to tell "nothing selected" (invalid) from "selected,
        // but empty".
        QTest::addColumn<QVariant>("selected");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("cover");
        QTest::addColumn<QString>("chosen");
        const QVariant none;
        const QVariant sel(u"http://127.0.0.1/bg.jpg"_s);
        const QString init = u"http://127.0.0.1/list.jpg"_s;
        const QString cov = u"http://127.0.0.1/cover.jpg"_s;
        // The order of precedence is selection, argument, cover. The rows go through all eight
        // ways of having or lacking each of them.
        QTest::newRow("all three: the selection") << sel << init << cov << sel.toString();
        QTest::newRow("selection and argument") << sel << init << "" << sel.toString();
        QTest::newRow("selection and cover") << sel << "" << cov << sel.toString();
        QTest::newRow("selection alone") << sel << "" << "" << sel.toString();
        QTest::newRow("argument and cover: the argument") << none << init << cov << init;
        QTest::newRow("argument alone") << none << init << "" << init;
        QTest::newRow("cover alone") << none << "" << cov << cov;
        QTest::newRow("none: the gradient") << none << "" << "" << "";
        QTest::newRow("an empty selection counts as none") << QVariant(u""_s) << "" << cov << cov;
    }

    void backgroundChoice()
    {
        QFETCH(QVariant, selected);
        QFETCH(QString, initial);
        QFETCH(QString, cover);
        QFETCH(QString, chosen);
        // Only an invalid variant becomes nullopt. The last row therefore reaches the function as
        // a present but empty string, which must be skipped like a missing one.
        const std::optional<QString> selection = selected.isValid() ? std::optional(selected.toString()) : std::nullopt;
        QCOMPARE(TvPlayerController::chooseBackground(selection, initial, cover), chosen);
    }

    // The controller follows each of the three sources as they change, and
    // only the selection can make the background a video.
    void backgroundFollowsItsSources()
    {
        PlaybackFixture f;
        const QString cover = u"http://127.0.0.1:9/cover-a.jpg"_s;
        // Only the first song has a cover, so moving to the second takes away the last source.
        f.playRestoredQueue({testSong(u"a"_s, {{"cover_image_url", cover}}), testSong(u"b"_s)});
        ServerContainer other;
        // The notifier comes from a container of its own and shares nothing with the engine under
        // test but the controller.
        TvBackgroundNotifier &backgrounds = other.container->tvBackgroundProvider();
        TvPlayerScreen screen(f);
        auto &controller = screen.attach(nullptr, &backgrounds);
        QSignalSpy changes(&controller, &TvPlayerController::backgroundChanged);
        QCOMPARE(controller.backgroundUrl(), cover);
        QVERIFY(!controller.backgroundIsVideo());

        // Outranks the cover, although the song and its cover have not changed.
        controller.setInitialBackgroundUrl(u"http://127.0.0.1:9/list.jpg"_s);
        QCOMPARE(controller.backgroundUrl(), u"http://127.0.0.1:9/list.jpg"_s);

        TvBackground video;
        video.backgroundId = u"v1"_s;
        video.title = u"Rain"_s;
        video.imageUrl = u"http://127.0.0.1:9/rain.mp4"_s;
        video.mediaType = u"video"_s;
        wait(backgrounds.selectBackground(video));
        QCOMPARE(controller.backgroundUrl(), video.imageUrl);
        // chooseBackground() yields only an address, so whether it is a video has to be worked out
        // apart from it.
        QVERIFY(controller.backgroundIsVideo());

        // Clearing the selection alone would fall back to the argument set above; that has to go
        // too before the cover shows again.
        wait(backgrounds.clearSelection());
        controller.setInitialBackgroundUrl({});
        QCOMPARE(controller.backgroundUrl(), cover);
        QVERIFY(!controller.backgroundIsVideo());

        // The next song has no cover: the gradient.
        wait(f.engine->nextSong());
        QVERIFY(f.settle([&] { return controller.backgroundUrl().isEmpty(); }));
        // The five are the argument, the video, the argument again once the selection is cleared,
        // the cover, and the empty address of the second song. More is allowed, as one step may
        // signal twice.
        QVERIFY(changes.size() >= 5);
    }

    // --- the panel and its countdown -----------------------------------

    void panelHidesAfterTheDelay()
    {
        PlaybackFixture f;
        f.playRestoredQueue();
        TvPlayerScreen screen(f);
        auto &controller = screen.attach();
        QSignalSpy pageFocus(&controller, &TvPlayerController::pageFocusRequested);
        QVERIFY(controller.controlsVisible());

        // One millisecond short of the delay and then exactly on it: the panel must hide at the
        // delay, neither earlier nor later.
        f.clock.advance(f.timings.tvControlsHide - 1ms);
        QVERIFY(controller.controlsVisible());
        QCOMPARE(pageFocus.size(), 0);
        f.clock.advance(1ms);
        QVERIFY(!controller.controlsVisible());
        // Hiding the panel also asks for the focus to go to the page, once per hide.
        QCOMPARE(pageFocus.size(), 1);
        // Hidden stays hidden: the countdown is not a repeating one.
        f.clock.advance(f.timings.tvControlsHide * 3);
        QVERIFY(!controller.controlsVisible());
        QCOMPARE(pageFocus.size(), 1);
    }

    // Every key event shows the panel, asks the play button to take the
    // focus and starts the whole delay anew; a key while shown restarts it too.
    void anyKeyShowsAndRestarts_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("kind");
        // Releases, repeats and keys with no function of their own are included on purpose: for
        // the countdown, each kind of event counts as a sign of life.
        QTest::newRow("select down") << int(Qt::Key_Select) << u"down"_s;
        QTest::newRow("arrow up down") << int(Qt::Key_Up) << u"down"_s;
        QTest::newRow("a letter's repeat") << int(Qt::Key_A) << u"repeat"_s;
        QTest::newRow("back up") << int(Qt::Key_Back) << u"up"_s;
        QTest::newRow("right up") << int(Qt::Key_Right) << u"up"_s;
    }

    void anyKeyShowsAndRestarts()
    {
        QFETCH(int, key);
        QFETCH(QString, kind);
        PlaybackFixture f;
        f.playRestoredQueue();
        TvPlayerScreen screen(f);
        auto &controller = screen.attach();
        QSignalSpy playFocus(&controller, &TvPlayerController::playButtonFocusRequested);

        // While shown: the countdown starts again from the key.
        f.clock.advance(f.timings.tvControlsHide - 1s);
        // Sent 1 s before the hide. The panel then lasts a whole delay from here, well past the
        // moment at which it would have gone.
        controller.handleKey(key, kind);
        f.clock.advance(f.timings.tvControlsHide - 1ms);
        QVERIFY(controller.controlsVisible());
        // A key while the panel is shown must not pull the focus to the play button, or moving
        // between the buttons would be impossible. Only a key that brings the panel back asks for
        // it.
        QCOMPARE(playFocus.size(), 0);
        f.clock.advance(1ms);
        QVERIFY(!controller.controlsVisible());

        controller.handleKey(key, kind);
        QVERIFY(controller.controlsVisible());
        QCOMPARE(playFocus.size(), 1);
        f.clock.advance(f.timings.tvControlsHide - 1ms);
        QVERIFY(controller.controlsVisible());
        f.clock.advance(1ms);
        QVERIFY(!controller.controlsVisible());
    }

    void tapShowsAndRestarts()
    {
        PlaybackFixture f;
        f.playRestoredQueue();
        TvPlayerScreen screen(f);
        auto &controller = screen.attach();
        screen.hide();
        // The way in for a tap, which has no key to hand over; it shows the panel and restarts the
        // countdown like handleKey().
        controller.interact();
        QVERIFY(controller.controlsVisible());
        f.clock.advance(f.timings.tvControlsHide - 1ms);
        QVERIFY(controller.controlsVisible());
        f.clock.advance(1ms);
        QVERIFY(!controller.controlsVisible());
    }

    // With the panel hidden, a key-down of the table acts and is consumed;
    // every other event, and every event while shown, passes on untouched.
    void keyTable_data()
    {
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("kind");
        // What handleKey() returns. False does not mean ignored: the event still shows the panel
        // and is then passed on.
        QTest::addColumn<bool>("consumed");
        // "pause", "previous", "next" or "" for nothing.
        QTest::addColumn<QString>("action");
        QTest::newRow("hidden: select") << true << int(Qt::Key_Select) << u"down"_s << true << u"pause"_s;
        QTest::newRow("hidden: return") << true << int(Qt::Key_Return) << u"down"_s << true << u"pause"_s;
        QTest::newRow("hidden: enter") << true << int(Qt::Key_Enter) << u"down"_s << true << u"pause"_s;
        QTest::newRow("hidden: play/pause") << true << int(Qt::Key_MediaTogglePlayPause) << u"down"_s << true
                                            << u"pause"_s;
        QTest::newRow("hidden: X11's play key") << true << int(Qt::Key_MediaPlay) << u"down"_s << true << u"pause"_s;
        QTest::newRow("hidden: left") << true << int(Qt::Key_Left) << u"down"_s << true << u"previous"_s;
        QTest::newRow("hidden: right") << true << int(Qt::Key_Right) << u"down"_s << true << u"next"_s;
        // Holding Select must not toggle again and again, so a repeat does nothing here but show
        // the panel. The layout's handleMediaKey() differs and acts on repeats.
        QTest::newRow("hidden: select repeat") << true << int(Qt::Key_Select) << u"repeat"_s << false << u""_s;
        QTest::newRow("hidden: select up") << true << int(Qt::Key_Select) << u"up"_s << false << u""_s;
        QTest::newRow("hidden: left up") << true << int(Qt::Key_Left) << u"up"_s << false << u""_s;
        QTest::newRow("hidden: up") << true << int(Qt::Key_Up) << u"down"_s << false << u""_s;
        // Back is passed on even when hidden, so whoever handles it next can still leave the
        // screen.
        QTest::newRow("hidden: back") << true << int(Qt::Key_Back) << u"down"_s << false << u""_s;
        // With the panel shown, these keys are left to the focused button; acting on them here as
        // well would do the work twice.
        QTest::newRow("shown: select") << false << int(Qt::Key_Select) << u"down"_s << false << u""_s;
        QTest::newRow("shown: left") << false << int(Qt::Key_Left) << u"down"_s << false << u""_s;
        QTest::newRow("shown: play/pause") << false << int(Qt::Key_MediaTogglePlayPause) << u"down"_s << false
                                           << u""_s;
    }

    void keyTable()
    {
        QFETCH(bool, hidden);
        QFETCH(int, key);
        QFETCH(QString, kind);
        QFETCH(bool, consumed);
        QFETCH(QString, action);
        PlaybackFixture f;
        playMiddleSong(f);
        TvPlayerScreen screen(f);
        auto &controller = screen.attach();
        if (hidden)
            screen.hide();

        QCOMPARE(controller.handleKey(key, kind), consumed);
        // Holds for each row, consumed or not, hidden or shown.
        QVERIFY(controller.controlsVisible());

        if (action == u"pause")
            QVERIFY(f.settle([&] { return !f.state().isPlaying; }));
        else if (action == u"previous")
            QVERIFY(f.settle([&] { return f.state().songIndex == 0; }));
        else if (action == u"next")
            QVERIFY(f.settle([&] { return f.state().songIndex == 2; }));
        // Rows without an action have nothing to wait for, so the engine is left to settle before
        // the check that nothing happened.
        f.idle();
        // Both values are compared for each row, so a skip that also pauses, or a pause that also
        // moves, fails.
        QCOMPARE(f.state().isPlaying, action != u"pause");
        QCOMPARE(f.state().songIndex, action == u"previous" ? 0 : action == u"next" ? 2 : 1);
    }

    // A stop while hidden brings the panel back (and logs the change); a
    // start while hidden leaves it hidden.
    void stopWhileHiddenShowsThePanel()
    {
        PlaybackFixture f;
        f.playRestoredQueue();
        TvPlayerScreen screen(f);
        auto &controller = screen.attach();
        LogCapture log;
        screen.hide();

        // Asked of the engine and not sent as a key, so that only the change of state can have
        // brought the panel back.
        wait(f.engine->togglePlay());
        QVERIFY(f.settle([&] { return !f.state().isPlaying; }));
        QVERIFY(controller.controlsVisible());
        QVERIFY(log.contains(u"[TvPlayer] 재생 상태 변경: true → false"_s));
        // Shown again means the whole countdown again.
        f.clock.advance(f.timings.tvControlsHide - 1ms);
        QVERIFY(controller.controlsVisible());
        f.clock.advance(1ms);
        QVERIFY(!controller.controlsVisible());

        // The panel has just been hidden again and the engine is paused, so this is the opposite
        // change.
        wait(f.engine->togglePlay());
        QVERIFY(f.settle([&] { return f.state().isPlaying; }));
        // The check that follows expects nothing to happen, so late work has to be given its
        // chance first.
        f.idle();
        QVERIFY(!controller.controlsVisible());
        QVERIFY(log.contains(u"[TvPlayer] 재생 상태 변경: false → true"_s));
    }

    // --- the times -------------------------------------------------------

    void timeTexts_data()
    {
        QTest::addColumn<qint64>("positionMs");
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<QString>("played");
        QTest::addColumn<QString>("total");
        QTest::newRow("start") << qint64(0) << qint64(180000) << u"0:00"_s << u"3:00"_s;
        // Part seconds are cut off, not rounded: 999 ms is still 0:00.
        QTest::newRow("below one second") << qint64(999) << qint64(59000) << u"0:00"_s << u"0:59"_s;
        QTest::newRow("187 seconds") << qint64(187000) << qint64(600000) << u"3:07"_s << u"10:00"_s;
        // Minutes run on past 59: 3665 s = 61 * 60 + 5 and 3700 s = 61 * 60 + 40.
        QTest::newRow("past an hour, no hours") << qint64(3665000) << qint64(3700000) << u"61:05"_s << u"61:40"_s;
    }

    void timeTexts()
    {
        QFETCH(qint64, positionMs);
        QFETCH(qint64, durationMs);
        QFETCH(QString, played);
        QFETCH(QString, total);
        PlaybackFixture f;
        // Set before the queue plays, so that the song is loaded with this length.
        f.player.defaultDurationMs = durationMs;
        f.playRestoredQueue();
        TvPlayerScreen screen(f);
        auto &controller = screen.attach();
        QSignalSpy times(&controller, &TvPlayerController::timesChanged);
        f.player.advancePosition(positionMs);
        f.idle();
        QCOMPARE(controller.playedTime(), played);
        QCOMPARE(controller.totalTime(), total);
        // The signal follows the text, not the position: moving to 0 or 999 ms leaves "0:00" as it
        // was and must stay silent.
        QCOMPARE(times.isEmpty(), positionMs < 1000);
    }

    // --- the indicator ---------------------------------------------------

    void indicatorHeights_data()
    {
        QTest::addColumn<qint64>("wallMs");
        QTest::addColumn<QList<double>>("heights");
        // t = 0: (37 i) mod 7 = 0, 2, 4, 6, 1.
        QTest::newRow("t 0") << qint64(0) << QList<double>{0.2, 0.4, 0.6, 0.8, 0.3};
        QTest::newRow("inside the same 100 ms") << qint64(99) << QList<double>{0.2, 0.4, 0.6, 0.8, 0.3};
        // The bars follow 0.2 + 0.1 * ((t + 37 i) mod 7), with t the count of whole 100 ms. For t
        // = 1 and bar 3 that is 112 mod 7 = 0, so 0.2; the range is 0.2 to 0.8.
        QTest::newRow("t 1") << qint64(100) << QList<double>{0.3, 0.5, 0.7, 0.2, 0.4};
        // 650 ms is t = 6, as the division drops the rest.
        QTest::newRow("t 6") << qint64(650) << QList<double>{0.8, 0.3, 0.5, 0.7, 0.2};
        // The pattern has a period of seven steps, so it starts over every 700 ms.
        QTest::newRow("t 7 is t 0 again") << qint64(700) << QList<double>{0.2, 0.4, 0.6, 0.8, 0.3};
        // 1766000000000 / 100 = 17660000000 = 7 * 2522857142 + 6.
        QTest::newRow("a real clock") << qint64(1766000000000) << QList<double>{0.8, 0.3, 0.5, 0.7, 0.2};
    }

    void indicatorHeights()
    {
        QFETCH(qint64, wallMs);
        QFETCH(QList<double>, heights);
        // The list version takes a double. Today's clock values are far below 2^53, so the
        // conversion loses no millisecond.
        const QVariantList shown = TvPlayerController::indicatorHeights(double(wallMs));
        QCOMPARE(shown.size(), heights.size());
        for (int bar = 0; bar < heights.size(); ++bar) {
            // QCOMPARE compares doubles with a tolerance, so a computed 0.2 + 0.1 matches the 0.3
            // written in the table.
            QCOMPARE(TvPlayerController::indicatorHeight(wallMs, bar), heights[bar]);
            QCOMPARE(shown[bar].toDouble(), heights[bar]);
        }
    }

    // --- the dialogs -----------------------------------------------------

    // Open once while it is shown, whatever changes; closed (here by the
    // back key) while the subscription stays expired, it comes back with
    // the next change of the state.
    void subscriptionDialogFollowsTheFlag()
    {
        PlaybackFixture f;
        f.server.enqueue("GET", DevServer::api(u"/playlist"_s), DevAnswer::error(403, u"SUBSCRIPTION_REQUIRED"_s));
        f.start();
        // Built before the refusal is waited for, so the dialog answers a change and not a flag
        // found at the start.
        TvPlayerScreen screen(f);
        auto &controller = screen.attach();
        QVERIFY(f.settle([&] { return f.state().subscriptionExpired; }));
        QCOMPARE(screen.openTitles(), QStringList{subscriptionTitle});
        QVERIFY(controller.subscriptionDialogShown());
        OverlayRequest *dialog = screen.overlay.topRequest();
        QCOMPARE(dialog->message(), subscriptionText);
        QCOMPARE(dialog->actions().size(), 2);
        QCOMPARE(dialog->actions()[0].label, u"다시 확인"_s);
        QCOMPARE(dialog->actions()[1].label, u"앱 종료"_s);
        QVERIFY(!dialog->actions()[0].isDestructive);
        QVERIFY(dialog->actions()[1].isDestructive);
        // No action is tied to the back key, so back closes the dialog without retrying or
        // quitting.
        QVERIFY(!dialog->backActionIndex());

        // Two changes of state while the dialog is open, neither of which may stack another one.
        f.engine->toggleShuffle();
        f.engine->toggleRepeat();
        f.idle();
        QCOMPARE(screen.openTitles(), QStringList{subscriptionTitle});

        dialog->back();
        QVERIFY(!controller.subscriptionDialogShown());
        QCOMPARE(screen.overlay.openCount(), 0);
        // One change is enough to bring the dialog back, and it does so within the call, so
        // nothing is waited for. This controller looks at the flag on each change, where the
        // layout's waits for it to be raised anew.
        f.engine->toggleShuffle();
        QCOMPARE(screen.openTitles(), QStringList{subscriptionTitle});
        QCOMPARE(screen.quits, 0);
    }

    // "다시 확인" closes the dialog and asks the server again; a second
    // refusal opens it anew.
    void subscriptionRetryAsksAgain()
    {
        PlaybackFixture f;
        const QString playlist = DevServer::api(u"/playlist"_s);
        f.server.enqueue("GET", playlist, DevAnswer::error(403, u"SUBSCRIPTION_REQUIRED"_s));
        f.server.enqueue("GET", playlist, DevAnswer::error(403, u"SUBSCRIPTION_REQUIRED"_s));
        f.start();
        TvPlayerScreen screen(f);
        screen.attach();
        QVERIFY(f.settle([&] { return screen.overlay.openCount() == 1; }));
        // Taken as a baseline, since the start has already asked for the playlist.
        const int asked = f.requestCount("GET", u"/playlist"_s);

        screen.overlay.topRequest()->trigger(0);
        QCOMPARE(screen.overlay.openCount(), 0);
        // The retry lowers the flag at once, before the server has answered. Were it left up, the
        // next change of state would reopen the dialog too early.
        QVERIFY(!f.state().subscriptionExpired);
        QVERIFY(f.settle([&] { return screen.overlay.openCount() == 1; }));
        // Exactly one more request: a press of the button must not ask twice.
        QCOMPARE(f.requestCount("GET", u"/playlist"_s), asked + 1);
        QCOMPARE(screen.openTitles(), QStringList{subscriptionTitle});
    }

    void subscriptionMessageNamesTheAccount_data()
    {
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("account");
        QTest::newRow("nickname and e-mail") << u"카페 주인"_s << u"owner@example.com"_s
                                             << u"\n\n현재 로그인: 카페 주인 (owner@example.com)"_s;
        QTest::newRow("nickname alone") << u"카페 주인"_s << u""_s << u"\n\n현재 로그인: 카페 주인"_s;
        // Signed in but with nothing to show, so the login line is left out altogether.
        QTest::newRow("neither") << u""_s << u""_s << u""_s;
    }

    void subscriptionMessageNamesTheAccount()
    {
        QFETCH(QString, nickname);
        QFETCH(QString, email);
        QFETCH(QString, account);
        PlaybackFixture f;
        f.playRestoredQueue();
        AuthService service(f.api, f.tokens);
        AuthNotifier auth(service);
        User user;
        user.userId = u"u1"_s;
        user.email = email;
        user.nickname = nickname;
        user.provider = u"kakao"_s;
        // The user and the store have to be saved first, because checkAuthStatus() works from what
        // the token store holds. The check on the state below makes sure that the user did arrive.
        wait(f.tokens.saveUserInfo(user));
        wait(f.tokens.saveStoreId(u"store-1"_s));
        wait(auth.checkAuthStatus());
        QVERIFY(auth.state().user.has_value());
        // Declared after the auth notifier, so the controller holding that pointer is destroyed
        // before it.
        TvPlayerScreen screen(f);
        QCOMPARE(screen.attach(&auth).subscriptionMessage(), subscriptionText + account);
    }

    // The mend: the network dialog closes through its own request when the
    // network returns, so the dialog opened above it stays open.
    void networkDialogClosedByItsOwnHandle()
    {
        PlaybackFixture f;
        f.playRestoredQueue();
        TvPlayerScreen screen(f);
        auto &controller = screen.attach();

        // An empty set of connections means offline. The flag and the dialog follow within the
        // call, so the checks come without a wait.
        f.connectivity.set({});
        QVERIFY(f.state().networkDisconnected);
        QCOMPARE(screen.openTitles(), QStringList{networkTitle});
        OverlayRequest *network = screen.overlay.topRequest();
        QCOMPARE(network->message(), u"연결 재시도 중...\n네트워크가 복구되면 자동으로 재생됩니다."_s);
        QCOMPARE(network->actions().size(), 1);
        QCOMPARE(network->actions()[0].label, u"앱 종료하기"_s);
        QVERIFY(network->actions()[0].isDestructive);
        // The TV layout beneath opens its own alert above it.
        OverlayRequest *above =
            screen.overlay.openTvAlert(subscriptionTitle, subscriptionText, QJSValue(QJSValue::UndefinedValue));
        // Bottom to top: the network dialog is now covered, and closing "the top one" would hit
        // the wrong dialog.
        QCOMPARE(screen.openTitles(), (QStringList{networkTitle, subscriptionTitle}));

        f.connectivity.set({ConnectionKind::wifi});
        QVERIFY(!f.state().networkDisconnected);
        QVERIFY(!controller.networkDialogShown());
        // Compares the request itself, not the count: one dialog would also be left if the wrong
        // one had been closed.
        QCOMPARE(screen.overlay.openRequests(), QList<OverlayRequest *>{above});
        QVERIFY(!above->isClosed());
        QCOMPARE(screen.quits, 0);
    }

    // Closed by the back key while the network stays down: the next change
    // of the state opens it again, once.
    void networkDialogReopensAfterBack()
    {
        PlaybackFixture f;
        f.playRestoredQueue();
        TvPlayerScreen screen(f);
        auto &controller = screen.attach();
        f.connectivity.set({});
        QCOMPARE(screen.openTitles(), QStringList{networkTitle});

        screen.overlay.topRequest()->back();
        QVERIFY(!controller.networkDialogShown());
        QCOMPARE(screen.overlay.openCount(), 0);
        // The first change reopens the dialog, and the second must find it open and add none.
        f.engine->toggleShuffle();
        f.engine->toggleShuffle();
        QCOMPARE(screen.openTitles(), QStringList{networkTitle});
        QVERIFY(controller.networkDialogShown());
    }

    // The screen's dialogs go with it.
    void dialogsCloseWithTheScreen()
    {
        PlaybackFixture f;
        f.playRestoredQueue();
        TvPlayerScreen screen(f);
        screen.attach();
        f.connectivity.set({});
        QCOMPARE(screen.overlay.openCount(), 1);
        // Only the controller goes. The overlay stays, so an empty overlay proves that the
        // controller closed its dialog, even though the network is still down.
        screen.controller.reset();
        QCOMPARE(screen.overlay.openCount(), 0);
    }
};

QTEST_MAIN(TestTvPlayerController)
#include "tst_tv_player_controller.moc"
