#include "playback_alert_checks.h"
#include "playback_fixture.h"
#include "qml_fixture.h"

#include "pages/player/player_page_controller.h"
#include "providers/app_notifier.h"
#include "providers/store_notifier.h"
#include "services/store/store_service.h"
#include "widgets/overlay/overlay_controller.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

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

    // The page on the panel, over a controller attached now.
    QQuickItem *show(QmlFixture &qml)
    {
        return qml.create("PlayerPage { width: 450; height: 800 }", {{u"controller"_s, QVariant::fromValue(&attach())}});
    }

    QStringList openTitles() const { return ::openTitles(overlay); }
};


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

    void quitButtonsReleaseAndQuit_data()
    {
        QTest::addColumn<bool>("network");
        QTest::addColumn<int>("quitIndex");
        QTest::newRow("subscription dialog, 앱 종료") << false << 1;
        QTest::newRow("network dialog, 앱 종료하기") << true << 0;
    }

    void quitButtonsReleaseAndQuit()
    {
        QFETCH(bool, network);
        QFETCH(int, quitIndex);
        PlaybackFixture f;
        if (network) {
            f.playRestoredQueue();
        } else {
            f.server.enqueue("GET", DevServer::api(u"/playlist"_s), DevAnswer::error(403, u"SUBSCRIPTION_REQUIRED"_s));
            f.start();
        }
        PlayerScreen screen(f);
        screen.attach();
        if (network)
            f.connectivity.set({});
        QVERIFY(f.settle([&] { return screen.overlay.openCount() == 1; }));
        f.player.calls.clear();

        screen.overlay.topRequest()->trigger(quitIndex);

        QCOMPARE(screen.overlay.openCount(), 0);
        // The stop starts at once; quitting does not wait for it.
        QCOMPARE(f.player.calls, QStringList{u"stop"_s});
        QCOMPARE(screen.quits, 1);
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
        PlaybackFixture f;
        f.playRestoredQueue();
        PlayerScreen screen(f);
        QmlFixture qml;
        QVERIFY(qml.ready());
        QQuickItem *page = screen.show(qml);
        QVERIFY(page);
        QVERIFY(qml.find(u"songView"_s)->isVisible());
        QCOMPARE(qml.find(u"songTitle"_s)->property("text").toString(), u"Song s0"_s);
        QCOMPARE(qml.find(u"storeTitle"_s)->property("text").toString(), u"매장의 음악"_s);
        QCOMPARE(qml.find(u"moodText"_s)->property("text").toString(), u"현재 무드: 잔잔한"_s);
        const qreal side = qml.find(u"artSquare"_s)->width();
        QVERIFY(side >= 200 && side <= 720);
        // 16 between the parts, 8 between the progress bar and the
        // controls, and the art area takes all the rest down to the margin.
        QQuickItem *songView = qml.find(u"songView"_s);
        const auto edges = [&](const QString &name) {
            QQuickItem *item = qml.find(name);
            const QRectF box = item->mapRectToItem(songView, QRectF(0, 0, item->width(), item->height()));
            return std::pair{box.top(), box.bottom()};
        };
        // The columns place their children at the first polish. Laid out
        // here, inner ones first, without turning the event loop: the cover
        // load would fail meanwhile and warn.
        const std::function<void(QQuickItem *)> layOut = [&](QQuickItem *item) {
            for (QQuickItem *child : item->childItems())
                layOut(child);
            item->ensurePolished();
        };
        layOut(page);
        QCOMPARE(edges(u"songInfo"_s).first - edges(u"artArea"_s).second, 16.0);
        QCOMPARE(edges(u"playbackProgressBar"_s).first - edges(u"songInfo"_s).second, 16.0);
        QCOMPARE(edges(u"playerControls"_s).first - edges(u"playbackProgressBar"_s).second, 8.0);
        QCOMPARE(edges(u"playerControls"_s).second, songView->height());

        qml.click(qml.find(u"lyricsButton"_s));
        QVERIFY(screen.controller->showLyrics());
        QVERIFY(qml.find(u"lyricsButton"_s)->property("on").toBool());
        QCOMPARE(qml.warnings, QStringList());
    }

    // Behind another tab the progress bar holds still, so the window draws
    // no frame for it; shown again it shows the position at once.
    void hiddenProgressBarHoldsStill()
    {
        PlaybackFixture f;
        f.playRestoredQueue();
        PlayerScreen screen(f);
        QmlFixture qml;
        QVERIFY(qml.ready());
        QQuickItem *page = screen.show(qml);
        QVERIFY(page);
        QQuickItem *left = qml.find(u"progressLeftText"_s);
        QQuickItem *slider = qml.find(u"progressSlider"_s);
        QVERIFY(left && slider);
        QCOMPARE(left->property("text").toString(), u"0:00"_s);

        page->setVisible(false);
        QSignalSpy texts(left, SIGNAL(textChanged(QString)));
        QSignalSpy moves(slider, SIGNAL(valueChanged()));
        f.player.advancePosition(65000);
        QVERIFY(f.settle([&] { return f.state().playedSeconds == 65; }));
        QCOMPARE(texts.size(), 0);
        QCOMPARE(moves.size(), 0);

        page->setVisible(true);
        QCOMPARE(left->property("text").toString(), u"1:05"_s);
        QCOMPARE(moves.size(), 1);
    }
};

QTEST_MAIN(TestPlayerPage)
#include "tst_player_page.moc"
