#include "playback_alert_checks.h"
#include "layout_gaps.h"
#include "playback_fixture.h"
#include "qml_fixture.h"

#include "pages/player/player_page_controller.h"
#include "providers/app_notifier.h"
#include "providers/store_notifier.h"
#include "services/store/store_service.h"
#include "overlay/overlay_controller.h"

#include <QFont>
#include <QFontMetricsF>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>


using namespace Qt::StringLiterals;

namespace {

// The engine with the screen's controller over it, and a count of the
// times the application was asked to end.
struct PlayerScreen {
    PlaybackFixture &f;
    // The snack bars' own time, so that a bar's time-out moves no song.
    VirtualClock snackBarClock;
    OverlayController overlay;
    AppNotifier toast{f.timings, f.clock};
    int quits = 0;
    std::unique_ptr<PlayerPageController> controller;

    explicit PlayerScreen(PlaybackFixture &fixture)
        : f(fixture)
    {
        overlay.setClock(snackBarClock);
    }

    PlayerPageController &attach(StoreNotifier *store = nullptr)
    {
        controller = std::make_unique<PlayerPageController>(*f.engine, overlay, &toast, nullptr, nullptr,
                                                            [this] { ++quits; }, store);
        return *controller;
    }

    // The page, of the panel's size unless told, over a controller attached
    // now.
    QQuickItem *show(QmlFixture &qml, QSize size = QSize(450, 800))
    {
        return qml.create("PlayerPage {}", {{u"controller"_s, QVariant::fromValue(&attach())},
                                             {u"width"_s, size.width()},
                                             {u"height"_s, size.height()}});
    }

    QStringList openTitles() const { return ::openTitles(overlay); }
};

// The song ids of the play logs with that action that reached the server,
// in arrival order.
QStringList playLogs(const PlaybackFixture &f, const QString &action)
{
    QStringList ids;
    for (const DevRequest &request : f.server.requestsTo("POST", DevServer::api(u"/play-logs"_s))) {
        const QJsonObject body = request.json().toObject();
        if (body.value(u"play_action"_s).toString() == action)
            ids << body.value(u"song_id"_s).toString();
    }
    return ids;
}

// The columns place their children at the first polish. Laid out here,
// inner ones first, without turning the event loop: a cover load would
// fail meanwhile and warn.
void layOut(QQuickItem *item)
{
    for (QQuickItem *child : item->childItems())
        layOut(child);
    item->ensurePolished();
}

// A restored queue playing, and its page shown over it, laid out.
struct ShownPlayer {
    PlaybackFixture f;
    PlayerScreen screen{f};
    QmlFixture qml;
    QQuickItem *page = nullptr;

    // False when the window or the page did not come (the warnings say why).
    bool show(QSize size = QSize(450, 800))
    {
        f.playRestoredQueue();
        page = qml.ready() ? screen.show(qml, size) : nullptr;
        if (page)
            layOut(page);
        return page;
    }

    QQuickItem *find(const QString &name) const { return qml.find(name); }
};

// The code point of the icon drawn inside a button.
int drawnIconCode(QQuickItem *button)
{
    for (QQuickItem *child : button->childItems()) {
        if (child->metaObject()->indexOfProperty("code") >= 0)
            return child->property("code").toInt();
    }
    return -1;
}


} // namespace

class TestPlayerPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The dialog closes only through its buttons: the back key (Escape on a
    // desktop, also the key that leaves background mode) leaves it open.
    // Closed any other way while the subscription stays expired, the next
    // change of the engine's state brings it back.
    void subscriptionDialogStaysWhileExpired()
    {
        PlaybackFixture f;
        const QString playlist = DevServer::api(u"/playlist"_s);
        f.server.enqueue("GET", playlist, DevAnswer::error(403, u"SUBSCRIPTION_REQUIRED"_s));
        f.server.enqueue("GET", playlist, DevAnswer::error(403, u"SUBSCRIPTION_REQUIRED"_s));
        f.start();
        PlayerScreen screen(f);
        auto &controller = screen.attach();
        QVERIFY(f.settle([&] { return f.state().subscriptionExpired; }));
        QCOMPARE(screen.openTitles(), QStringList{subscriptionTitle});
        QVERIFY(controller.subscriptionDialogShown());
        // Nobody is signed in here: no account line.
        QCOMPARE(screen.overlay.topRequest()->message(),
                 u"음악을 재생하려면 구독이 필요합니다.\n루모뮤직에서 구독해주세요."_s);

        // "다시 확인": closes, asks again, and the second refusal opens it
        // anew.
        screen.overlay.topRequest()->trigger(0);
        QCOMPARE(screen.overlay.openCount(), 0);
        QVERIFY(f.settle([&] { return screen.overlay.openCount() == 1; }));
        QCOMPARE(screen.openTitles(), QStringList{subscriptionTitle});
        QVERIFY(f.state().subscriptionExpired);

        // The back key, and Escape on the drawn dialog, leave it open.
        OverlayRequest *dialog = screen.overlay.topRequest();
        dialog->back();
        QVERIFY(!dialog->isClosed());
        QmlFixture qml;
        QVERIFY(qml.create("OverlayHost { width: 450; height: 800 }",
                           {{u"controller"_s, QVariant::fromValue(&screen.overlay)}}));
        QVERIFY(qml.ready());
        screen.overlay.closeAll();
        QVERIFY(!controller.subscriptionDialogShown());
        // Closed from elsewhere: the next change of the state, whichever
        // field it touches, brings it back (now drawn by the host).
        f.engine->toggleShuffle();
        QCOMPARE(screen.openTitles(), QStringList{subscriptionTitle});
        QTRY_VERIFY(qml.find(u"tv_dialog_다시 확인"_s));
        qml.key(Qt::Key_Escape);
        qml.key(Qt::Key_Back);
        f.idle();
        QCOMPARE(screen.openTitles(), QStringList{subscriptionTitle});
        QVERIFY(controller.subscriptionDialogShown());
        QVERIFY(qml.find(u"tv_dialog_다시 확인"_s)->isVisible());
        QCOMPARE(screen.quits, 0);
    }

    // The network dialog cannot be dismissed either: the back key, and
    // Escape or Back on the drawn dialog, leave it open while the network
    // stays down. Closed any other way meanwhile, the next change of the
    // engine's state brings it back; after its quit button, nothing does.
    void networkDialogStaysWhileDisconnected()
    {
        PlaybackFixture f;
        f.playRestoredQueue();
        PlayerScreen screen(f);
        auto &controller = screen.attach();
        QmlFixture qml;
        QVERIFY(qml.create("OverlayHost { width: 450; height: 800 }",
                           {{u"controller"_s, QVariant::fromValue(&screen.overlay)}}));
        QVERIFY(qml.ready());
        f.connectivity.set({});
        QVERIFY(f.state().networkDisconnected);
        QCOMPARE(screen.openTitles(), QStringList{networkTitle});

        OverlayRequest *dialog = screen.overlay.topRequest();
        dialog->back();
        QVERIFY(!dialog->isClosed());
        QVERIFY(controller.networkDialogShown());

        QTRY_VERIFY(qml.find(u"tv_dialog_앱 종료하기"_s));
        qml.key(Qt::Key_Escape);
        qml.key(Qt::Key_Back);
        f.idle();
        QCOMPARE(screen.openTitles(), QStringList{networkTitle});
        QVERIFY(qml.find(u"tv_dialog_앱 종료하기"_s)->isVisible());

        // Closed from elsewhere: the next change of the state, whichever
        // field it touches, opens it again, once.
        screen.overlay.closeAll();
        QVERIFY(!controller.networkDialogShown());
        f.engine->toggleShuffle();
        f.engine->toggleShuffle();
        QCOMPARE(screen.openTitles(), QStringList{networkTitle});
        QVERIFY(controller.networkDialogShown());
        QTRY_VERIFY(qml.find(u"tv_dialog_앱 종료하기"_s));
        QCOMPARE(screen.quits, 0);

        // "앱 종료하기" ends it for good: the player winding down opens nothing.
        screen.overlay.topRequest()->trigger(0);
        QCOMPARE(screen.quits, 1);
        f.engine->toggleShuffle();
        f.idle();
        QCOMPARE(screen.overlay.openCount(), 0);
        QVERIFY(!controller.networkDialogShown());
    }

    // A dialog opened above the network dialog stays when the network
    // returns: the controller closes its own dialog, not the top one.
    void networkDialogFollowsTheFlag()
    {
        PlaybackFixture f;
        f.playRestoredQueue();
        PlayerScreen screen(f);
        auto &controller = screen.attach();

        f.connectivity.set({});
        QVERIFY(f.state().networkDisconnected);
        QCOMPARE(screen.openTitles(), QStringList{networkTitle});
        QVERIFY(controller.networkDialogShown());
        OverlayRequest *sheet = screen.overlay.openSheet(u"qrc:/none.qml"_s);

        f.connectivity.set({ConnectionKind::wifi});
        QVERIFY(!f.state().networkDisconnected);
        QVERIFY(!controller.networkDialogShown());
        QCOMPARE(screen.overlay.openRequests(), QList<OverlayRequest *>{sheet});

        // The next loss, once the song plays again, opens it again.
        QVERIFY(f.settle([&] { return f.state().isPlaying; }));
        f.connectivity.set({});
        QCOMPARE(screen.openTitles(), (QStringList{u""_s, networkTitle}));
        QCOMPARE(screen.quits, 0);
    }

    // The two buttons on the art square. Like: on sends the play log
    // "like" and says "좋아요!", off sends nothing and says "좋아요 취소".
    // Skip: the play log "dislike" for the song skipped, then the next song,
    // and "이 곡을 건너뛰었습니다"; the next song starts unliked.
    void artButtons_data()
    {
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QStringList>("toasts"); // the toast after each press
        QTest::addColumn<QStringList>("likes");
        QTest::addColumn<QStringList>("dislikes");
        QTest::addColumn<bool>("liked");
        QTest::addColumn<int>("songIndex");
        const QString like = u"like"_s;
        const QString skip = u"skip"_s;
        const QString on = u"좋아요!"_s;
        const QString off = u"좋아요 취소"_s;
        const QString skipped = u"이 곡을 건너뛰었습니다"_s;
        const QStringList none;
        const QStringList first{u"s0"_s};
        QTest::newRow("like") << QStringList{like} << QStringList{on} << first << none << true << 0;
        QTest::newRow("like, then off: nothing more sent")
            << QStringList{like, like} << QStringList{on, off} << first << none << false << 0;
        QTest::newRow("on again: a second log") << QStringList{like, like, like} << QStringList{on, off, on}
                                                << QStringList{u"s0"_s, u"s0"_s} << none << true << 0;
        QTest::newRow("skip") << QStringList{skip} << QStringList{skipped} << none << first << false << 1;
        QTest::newRow("liked, then skipped")
            << QStringList{like, skip} << QStringList{on, skipped} << first << first << false << 1;
        QTest::newRow("skipped twice") << QStringList{skip, skip} << QStringList{skipped, skipped} << none
                                       << QStringList{u"s0"_s, u"s1"_s} << false << 2;
    }

    void artButtons()
    {
        QFETCH(QStringList, presses);
        QFETCH(int, songIndex);
        PlaybackFixture f;
        f.playRestoredQueue();
        PlayerScreen screen(f);
        auto &controller = screen.attach();

        QStringList toasts;
        for (const QString &press : presses) {
            screen.toast.hideToast();
            if (press == u"like") {
                controller.toggleLike();
            } else {
                const int next = f.state().songIndex + 1;
                controller.skipSong();
                QVERIFY(f.settle([&] { return f.state().isPlaying && f.state().songIndex == next; }));
            }
            toasts << screen.toast.toastMessage();
        }
        f.idle();

        QTEST(toasts, "toasts");
        QTEST(playLogs(f, u"like"_s), "likes");
        QTEST(playLogs(f, u"dislike"_s), "dislikes");
        QTEST(controller.isLiked(), "liked");
        QCOMPARE(f.state().songIndex, songIndex);
        QCOMPARE(f.state().currentSong()->id, u"s"_s + QString::number(songIndex));
        QVERIFY(f.state().isPlaying);
    }

    // A new current song turns the like button off and, while the lyrics
    // are shown, asks for the new song's lyrics; a change that keeps the
    // song does neither.
    void songChangeResetsLikeAndLyrics_data()
    {
        QTest::addColumn<bool>("lyricsShown");
        QTest::addColumn<QString>("change"); // "next", "row 2", "repeat" (same song)
        QTest::addColumn<QString>("songId");
        QTest::addColumn<bool>("liked");
        QTest::addColumn<int>("lyricsAsked"); // for songId, after the change
        QTest::newRow("next, lyrics hidden") << false << u"next"_s << u"s1"_s << false << 0;
        QTest::newRow("next, lyrics shown") << true << u"next"_s << u"s1"_s << false << 1;
        QTest::newRow("another row, lyrics shown") << true << u"row 2"_s << u"s2"_s << false << 1;
        QTest::newRow("same song, lyrics shown") << true << u"repeat"_s << u"s0"_s << true << 1;
    }

    void songChangeResetsLikeAndLyrics()
    {
        QFETCH(bool, lyricsShown);
        QFETCH(QString, change);
        QFETCH(QString, songId);
        QFETCH(bool, liked);
        PlaybackFixture f;
        for (const QString &id : {u"s0"_s, u"s1"_s, u"s2"_s})
            f.server.enqueue("GET", DevServer::api(u"/songs/"_s + id),
                             DevAnswer::data(QJsonObject{{u"song_id"_s, id},
                                                         {u"song_title"_s, u"Song "_s + id},
                                                         {u"lyrics"_s, u"가사 "_s + id}}));
        f.playRestoredQueue();
        PlayerScreen screen(f);
        auto &controller = screen.attach();
        controller.toggleLike();
        QVERIFY(controller.isLiked());
        if (lyricsShown) {
            controller.toggleLyrics();
            QVERIFY(f.settle([&] { return f.requestCount("GET", u"/songs/s0"_s) == 1; }));
        }
        QSignalSpy likeChanges(&controller, &PlayerPageController::isLikedChanged);

        if (change == u"next")
            wait(f.engine->nextSong());
        else if (change == u"row 2")
            wait(f.engine->playSong(2));
        else
            f.engine->toggleRepeat();
        QVERIFY(f.settle([&] { return f.state().isPlaying && f.state().currentSong()->id == songId; }));
        f.idle();

        QCOMPARE(controller.isLiked(), liked);
        QCOMPARE(likeChanges.size(), liked ? 0 : 1);
        QCOMPARE(controller.showLyrics(), lyricsShown);
        QTEST(f.requestCount("GET", u"/songs/"_s + songId), "lyricsAsked");
        if (lyricsShown)
            QCOMPARE(f.state().currentSong()->lyrics.value_or(QString()), u"가사 "_s + songId);
    }

    void pageShowsLoadingThenTheError()
    {
        PlaybackFixture f;
        f.server.enqueue("GET", DevServer::api(u"/playlist"_s), DevAnswer::error(500, u"SERVER_ERROR"_s));
        f.start();
        PlayerScreen screen(f);
        QmlFixture qml;
        QVERIFY(qml.ready());
        QQuickItem *page = screen.show(qml);
        QVERIFY(page);
        QVERIFY(qml.find(u"loadingSpinner"_s)->isVisible());
        QVERIFY(!qml.find(u"errorIcon"_s)->isVisible());

        QVERIFY(f.settle([&] { return f.state().errorMessage.has_value(); }));
        QVERIFY(!qml.find(u"loadingSpinner"_s)->isVisible());
        QVERIFY(qml.find(u"errorIcon"_s)->isVisible());
        QCOMPARE(qml.find(u"errorText"_s)->property("text").toString(), *f.state().errorMessage);
        QCOMPARE(screen.overlay.snackBarText(), *f.state().errorMessage);
        QCOMPARE(screen.overlay.snackBarActionLabel(), u"확인"_s);
        QVERIFY(screen.overlay.snackBarFloating());
        QVERIFY(!qml.find(u"songView"_s)->isVisible());
        QCOMPARE(qml.warnings, QStringList());

        // "확인" clears the error; the bar stayed until then, however long.
        screen.snackBarClock.advance(std::chrono::hours(1));
        QVERIFY(screen.overlay.hasSnackBar());
        screen.overlay.pressSnackBarAction();
        QVERIFY(!f.state().errorMessage);
        QVERIFY(!screen.overlay.hasSnackBar());
    }

    // The header follows the store state: the defaults without a store,
    // then the loaded store's name and mood, and each change after.
    void headerFollowsTheStore()
    {
        PlaybackFixture f;
        f.playRestoredQueue();
        StoreService stores(f.api, f.tokens);
        StoreNotifier store(stores);
        PlayerScreen screen(f);
        QmlFixture qml;
        QVERIFY(qml.ready());
        QVERIFY(qml.create("PlayerPage { width: 450; height: 800 }",
                           {{u"controller"_s, QVariant::fromValue(&screen.attach(&store))}}));
        const auto header = [&] {
            return qml.find(u"storeTitle"_s)->property("text").toString() + u'|'
                + qml.find(u"moodText"_s)->property("text").toString();
        };
        QCOMPARE(header(), u"매장의 음악|현재 무드: 잔잔한");

        f.server.enqueue("GET", DevServer::api(u"/stores/me"_s),
                         DevAnswer::data(QJsonObject{{"store_id", "s9"},
                                                     {"user_id", "u9"},
                                                     {"store_name", "비 오는 카페"},
                                                     {"business_type", "cafe_general"},
                                                     {"store_preferences", QJsonObject{{"mood", "몽환적인"}}}}));
        wait(store.fetchMyStore());
        QCOMPARE(header(), u"비 오는 카페의 음악|현재 무드: 몽환적인");
        store.reset();
        QCOMPARE(header(), u"매장의 음악|현재 무드: 잔잔한");
    }

    void pageShowsTheSong()
    {
        ShownPlayer shown;
        QVERIFY2(shown.show(), qPrintable(shown.qml.warnings.join(u'\n')));
        QVERIFY(shown.find(u"songView"_s)->isVisible());
        QCOMPARE(shown.find(u"songTitle"_s)->property("text").toString(), u"Song s0"_s);
        QCOMPARE(shown.find(u"storeTitle"_s)->property("text").toString(), u"매장의 음악"_s);
        QCOMPARE(shown.find(u"moodText"_s)->property("text").toString(), u"현재 무드: 잔잔한"_s);
        const qreal side = shown.find(u"artSquare"_s)->width();
        QVERIFY(side >= 200 && side <= 720);
        // 16 between the parts, 8 between the progress bar and the
        // controls, and the art area takes all the rest down to the margin.
        QQuickItem *songView = shown.find(u"songView"_s);
        const auto edges = [&](const QString &name) {
            QQuickItem *item = shown.find(name);
            const QRectF box = item->mapRectToItem(songView, QRectF(0, 0, item->width(), item->height()));
            return std::pair{box.top(), box.bottom()};
        };
        QCOMPARE(edges(u"artArea"_s).first - edges(u"playerHeader"_s).second, 16.0);
        QCOMPARE(edges(u"songInfo"_s).first - edges(u"artArea"_s).second, 16.0);
        QCOMPARE(edges(u"playbackProgressBar"_s).first - edges(u"songInfo"_s).second, 16.0);
        QCOMPARE(edges(u"playerControls"_s).first - edges(u"playbackProgressBar"_s).second, 8.0);
        QCOMPARE(edges(u"playerControls"_s).second, songView->height());
        // The cover's shadow.
        QVERIFY2(misfitShadows(shown.page).isEmpty(), qPrintable(misfitShadows(shown.page).join(u'\n')));

        shown.qml.click(shown.find(u"lyricsButton"_s));
        QVERIFY(shown.screen.controller->showLyrics());
        QVERIFY(shown.find(u"lyricsButton"_s)->property("on").toBool());
        QCOMPARE(shown.qml.warnings, QStringList());
    }

    // The header's first line is one text in two colours: "NOW PLAYING
    // with " ends in its space, which is the only gap before "LUMO MUSIC".
    void headerLineIsOneText()
    {
        ShownPlayer shown;
        QVERIFY2(shown.show(), qPrintable(shown.qml.warnings.join(u'\n')));
        QQuickItem *first = shown.find(u"nowPlayingText"_s);
        QQuickItem *second = shown.find(u"lumoMusicText"_s);
        QVERIFY(first && second);
        QCOMPARE(first->property("text").toString(), u"NOW PLAYING with "_s);
        QCOMPARE(second->property("text").toString(), u"LUMO MUSIC"_s);
        QCOMPARE(measuredGap(first, second, LayoutGap::After), 0.0);
        const QFontMetricsF metrics(first->property("font").value<QFont>());
        QCOMPARE(first->width(), metrics.horizontalAdvance(u"NOW PLAYING with "_s));
        QVERIFY(first->width() > metrics.horizontalAdvance(u"NOW PLAYING with"_s));
    }

    // The buttons the screen spaces by name: the two on the art square 8
    // apart, and the controls' five 8 apart.
    void buttonGaps()
    {
        ShownPlayer shown;
        QVERIFY2(shown.show(), qPrintable(shown.qml.warnings.join(u'\n')));
        const QList<LayoutGap> gaps{
            {u"like to skip"_s, u"likeButton"_s, u"skipButton"_s, LayoutGap::After, 8},
            {u"skip from the square's right"_s, u"artSquare"_s, u"skipButton"_s, LayoutGap::Right, 12},
            {u"like from the square's top"_s, u"artSquare"_s, u"likeButton"_s, LayoutGap::Top, 12},
            {u"lyrics from the square's right"_s, u"artSquare"_s, u"lyricsButton"_s, LayoutGap::Right, 12},
            {u"lyrics from the square's bottom"_s, u"artSquare"_s, u"lyricsButton"_s, LayoutGap::Bottom, 12},
            {u"shuffle to previous"_s, u"shuffleButton"_s, u"previousButton"_s, LayoutGap::After, 8},
            {u"previous to play"_s, u"previousButton"_s, u"playPauseButton"_s, LayoutGap::After, 8},
            {u"play to next"_s, u"playPauseButton"_s, u"nextButton"_s, LayoutGap::After, 8},
            {u"next to repeat"_s, u"nextButton"_s, u"repeatButton"_s, LayoutGap::After, 8},
        };
        VERIFY_GAPS(shown.page, gaps);
    }

    // The repeat button cycles none, all, one; it shows the repeat-one icon
    // in mode one only and is lit unless the mode is none.
    void repeatButtonShowsTheMode_data()
    {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<PlayRepeatMode>("mode");
        QTest::addColumn<int>("icon");
        QTest::addColumn<bool>("lit");
        QTest::newRow("none") << 0 << PlayRepeatMode::none << 62597 << false;
        QTest::newRow("all") << 1 << PlayRepeatMode::all << 62597 << true;
        QTest::newRow("one") << 2 << PlayRepeatMode::one << 62598 << true;
        QTest::newRow("none again") << 3 << PlayRepeatMode::none << 62597 << false;
    }

    void repeatButtonShowsTheMode()
    {
        QFETCH(int, clicks);
        ShownPlayer shown;
        QVERIFY2(shown.show(), qPrintable(shown.qml.warnings.join(u'\n')));
        QQuickItem *repeat = shown.find(u"repeatButton"_s);
        QVERIFY(repeat);

        for (int click = 0; click < clicks; ++click)
            shown.qml.click(repeat);

        QFETCH(PlayRepeatMode, mode);
        QCOMPARE(int(shown.f.state().repeatMode), int(mode));
        QTEST(drawnIconCode(repeat), "icon");
        QTEST(repeat->property("on").toBool(), "lit");
        QCOMPARE(shown.qml.warnings, QStringList());
    }

    // Font and padding grow with the square from 280 points on, each
    // within its bounds; an empty text shows "가사 없음".
    void lyricsViewScales_data()
    {
        QTest::addColumn<qreal>("side");
        QTest::addColumn<QString>("lyrics");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<qreal>("padding");
        const QString text = u"첫 줄\n둘째 줄"_s;
        QTest::newRow("280: the reference") << 280.0 << text << 14 << 24.0;
        QTest::newRow("420: font 21, padding 36") << 420.0 << text << 21 << 36.0;
        QTest::newRow("200: raised to 14 and 24") << 200.0 << text << 14 << 24.0;
        QTest::newRow("560: font capped at 24, padding at 40") << 560.0 << text << 24 << 40.0;
        QTest::newRow("720: both capped") << 720.0 << text << 24 << 40.0;
        QTest::newRow("no lyrics at 420") << 420.0 << QString() << 21 << 36.0;
        QTest::newRow("no lyrics at 720") << 720.0 << QString() << 24 << 40.0;
    }

    void lyricsViewScales()
    {
        QFETCH(qreal, side);
        QFETCH(QString, lyrics);
        QFETCH(int, fontSize);
        QFETCH(qreal, padding);
        QmlFixture qml;
        QVERIFY(qml.ready());
        QQuickItem *view = qml.create("LyricsView {}", {{u"side"_s, side}, {u"lyrics"_s, lyrics}});
        QVERIFY2(view, qPrintable(qml.warnings.join(u'\n')));
        QCOMPARE(view->width(), side);
        QCOMPARE(view->height(), side);
        QQuickItem *text = qml.find(u"lyricsText"_s);
        QQuickItem *empty = qml.find(u"noLyricsText"_s);
        QVERIFY(text && empty);

        QCOMPARE(text->isVisible(), !lyrics.isEmpty());
        QCOMPARE(empty->isVisible(), lyrics.isEmpty());
        QCOMPARE(shownTexts(view), QStringList{lyrics.isEmpty() ? u"가사 없음"_s : lyrics});
        QQuickItem *shown = lyrics.isEmpty() ? empty : text;
        QCOMPARE(shown->property("font").value<QFont>().pixelSize(), fontSize);
        // The text runs between the paddings.
        QCOMPARE(text->width(), side - 2 * padding);
        QCOMPARE(text->mapToItem(view, QPointF(0, 0)).x(), padding);
        QCOMPARE(qml.warnings, QStringList());
    }

    // The square's side is the smaller of the art area's free width and
    // height, raised to 200 and capped at 720; the lyrics view takes it.
    void artSquareClamps_data()
    {
        QTest::addColumn<QSize>("page");
        QTest::addColumn<QString>("bound"); // "width", "height", or the clamp's side
        QTest::newRow("the panel: the free width") << QSize(450, 800) << u"width"_s;
        QTest::newRow("a wide window: the free height") << QSize(900, 800) << u"height"_s;
        QTest::newRow("a very short window: raised to 200") << QSize(450, 420) << u"200"_s;
        QTest::newRow("a large screen: capped at 720") << QSize(1600, 1400) << u"720"_s;
    }

    void artSquareClamps()
    {
        QFETCH(QSize, page);
        QFETCH(QString, bound);
        ShownPlayer shown;
        QVERIFY2(shown.show(page), qPrintable(shown.qml.warnings.join(u'\n')));
        QQuickItem *area = shown.find(u"artArea"_s);
        QQuickItem *square = shown.find(u"artSquare"_s);
        QVERIFY(area && square);

        qreal side = 0;
        if (bound == u"width") {
            QVERIFY(area->width() < area->height());
            side = area->width();
            QVERIFY(side > 200 && side < 720);
        } else if (bound == u"height") {
            QVERIFY(area->height() < area->width());
            side = area->height();
            QVERIFY(side > 200 && side < 720);
        } else {
            side = bound.toDouble();
            const qreal free = std::min(area->width(), area->height());
            QVERIFY(side == 200 ? free < side : free > side);
        }
        QCOMPARE(square->width(), side);
        QCOMPARE(square->height(), side);
        QCOMPARE(QmlFixture::find(square, u"lyricsView"_s)->property("side").toReal(), side);
        QCOMPARE(shown.qml.warnings, QStringList());
    }

    // Behind another tab the progress bar holds still, so the window draws
    // no frame for it; shown again it shows the position at once.
    void hiddenProgressBarHoldsStill()
    {
        ShownPlayer shown;
        QVERIFY2(shown.show(), qPrintable(shown.qml.warnings.join(u'\n')));
        QQuickItem *left = shown.find(u"progressLeftText"_s);
        QQuickItem *slider = shown.find(u"progressSlider"_s);
        QVERIFY(left && slider);
        QCOMPARE(left->property("text").toString(), u"0:00"_s);

        shown.page->setVisible(false);
        QSignalSpy texts(left, SIGNAL(textChanged(QString)));
        QSignalSpy moves(slider, SIGNAL(valueChanged()));
        shown.f.player.advancePosition(65000);
        QVERIFY(shown.f.settle([&] { return shown.f.state().playedSeconds == 65; }));
        QCOMPARE(texts.size(), 0);
        QCOMPARE(moves.size(), 0);

        shown.page->setVisible(true);
        QCOMPARE(left->property("text").toString(), u"1:05"_s);
        QCOMPARE(moves.size(), 1);
    }
};

QTEST_MAIN(TestPlayerPage)
#include "tst_player_page.moc"
