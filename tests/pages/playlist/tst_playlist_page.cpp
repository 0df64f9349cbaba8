#include "playback_fixture.h"
#include "qml_fixture.h"

#include "config/app_router.h"
#include "config/timings.h"
#include "pages/album/album_selector.h"
#include "pages/playlist/playlist_page_controller.h"
#include "providers/album_notifier.h"
#include "providers/app_notifier.h"
#include "providers/playback_state_model.h"
#include "services/album/album_service.h"
#include "overlay/overlay_controller.h"
#include "overlay/overlay_request.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// "a b a c" -> the songs a, b, a and c, a queued twice.
QList<Song> queueOf(const QString &ids)
{
    QList<Song> songs;
    for (const QString &id : ids.split(u' ', Qt::SkipEmptyParts))
        songs << testSong(id);
    return songs;
}

QStringList idsOf(const QList<Song> &songs)
{
    QStringList ids;
    for (const Song &song : songs)
        ids << song.id;
    return ids;
}

// The engine playing a restored queue from an index, with the screen's
// controller over it. An empty queue is the server's empty one, which the
// engine answers with its error.
struct QueueScreen {
    PlaybackFixture f;
    AlbumService albumService{f.api};
    AlbumNotifier albums{albumService};
    Timings timings;
    AppNotifier toast{timings, f.clock};
    OverlayController overlay;
    std::unique_ptr<PlaylistPageController> controller;

    void play(const QList<Song> &songs, int index)
    {
        if (songs.isEmpty())
            f.server.enqueue("GET", DevServer::api(u"/playlist"_s),
                             DevAnswer::data(QJsonObject{{u"songs"_s, QJsonArray()}, {u"total"_s, 0}}));
        else
            f.cacheQueue(songs, index);
        f.start();
        if (!f.settle([&] { return songs.isEmpty() ? f.state().errorMessage.has_value() : f.state().isPlaying; }))
            throw std::runtime_error("the restored queue did not start");
        f.idle();
        controller = std::make_unique<PlaylistPageController>(*f.engine, albums, toast, overlay, nullptr);
    }
};

} // namespace

class TestPlaylistPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // No GPU under CI: the effects then draw nothing, the views still work.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    void summary_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("12 songs at the fifth") << 12 << 4 << 5 << u"5 / 12곡"_s << 5.0 / 12;
        QTest::newRow("first of three") << 3 << 0 << 1 << u"1 / 3곡"_s << 1.0 / 3;
        QTest::newRow("second of three") << 3 << 1 << 2 << u"2 / 3곡"_s << 2.0 / 3;
        QTest::newRow("an empty queue") << 0 << 0 << 0 << u"0 / 0곡"_s << 0.0;
    }

    void summary()
    {
        QFETCH(int, length);
        QFETCH(int, index);
        QueueScreen screen;
        screen.play(testSongs(length), index);
        PlaylistPageController &controller = *screen.controller;
        QTEST(controller.position(), "position");
        QCOMPARE(controller.queueLength(), length);
        QTEST(controller.positionText(), "text");
        QTEST(controller.progressValue(), "value");
    }

    // The summary follows the index, and a position tick leaves it alone.
    void summaryFollowsTheIndexOnly()
    {
        QueueScreen screen;
        screen.play(testSongs(4), 0);
        QSignalSpy summary(screen.controller.get(), &PlaylistPageController::summaryChanged);
        QSignalSpy rows(screen.f.engine->stateModel()->queue(), &QAbstractItemModel::dataChanged);
        const int seconds = screen.f.state().playedSeconds;
        screen.f.player.advancePosition(3000);
        QVERIFY(screen.f.settle([&] { return screen.f.state().playedSeconds != seconds; }));
        QCOMPARE(rows.count(), 0);
        QCOMPARE(summary.count(), 0);
        screen.controller->playRow(2);
        QVERIFY(screen.f.settle([&] { return screen.controller->position() == 3; }));
        QVERIFY(summary.count() >= 1);
    }

    // A swipe removes the row at its position: of a song queued twice, the
    // swiped copy goes and the one playing stays where it plays. Each swipe
    // replaces the snack bar, which names the removed song.
    void swipeRemovesTheRowAtItsPosition_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<int>>("swipes");
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("indexAfter");
        QTest::addColumn<QString>("snackBar");
        QTest::newRow("the later copy of the playing song") << u"a b a c"_s << 0 << QList<int>{2} << u"a b c"_s << 0
                                                            << u"Song a 제거됨"_s;
        QTest::newRow("the earlier copy, the later one playing")
            << u"a b a c"_s << 2 << QList<int>{0} << u"b a c"_s << 1 << u"Song a 제거됨"_s;
        QTest::newRow("two quick swipes: the second's snack bar")
            << u"a b c d"_s << 0 << QList<int>{3, 2} << u"a b"_s << 0 << u"Song c 제거됨"_s;
    }

    void swipeRemovesTheRowAtItsPosition()
    {
        QFETCH(QString, queue);
        QFETCH(int, index);
        QFETCH(QList<int>, swipes);
        QFETCH(QString, left);
        QueueScreen screen;
        screen.play(queueOf(queue), index);
        for (int row : swipes)
            screen.controller->removeRow(row);
        const qsizetype length = queueOf(left).size();
        QVERIFY(screen.f.settle([&] { return screen.f.state().playlist.size() == length; }));
        screen.f.idle();
        QCOMPARE(idsOf(screen.f.state().playlist), left.split(u' '));
        QTEST(int(screen.f.state().songIndex), "indexAfter");
        QVERIFY(screen.f.state().isPlaying);
        QTEST(screen.overlay.snackBarText(), "snackBar");
        QVERIFY(screen.overlay.snackBarFloating());
    }

    // A tap plays the row; the current row's button only pauses.
    void rowTapPlaysAndTheButtonPauses()
    {
        QueueScreen screen;
        screen.play(queueOf(u"a b c"_s), 0);
        screen.controller->togglePlay();
        QVERIFY(screen.f.settle([&] { return !screen.f.state().isPlaying; }));
        QCOMPARE(screen.f.state().songIndex, 0);

        screen.controller->playRow(2);
        QVERIFY(screen.f.settle([&] { return screen.f.state().songIndex == 2 && screen.f.state().isPlaying; }));
    }

    // A row's "내 앨범에 추가" opens the album picker for that song; the
    // picked album gets it, and the toast names the album.
    void albumButtonOpensTheAlbumPicker()
    {
        QueueScreen screen;
        screen.play(queueOf(u"demo-song-1 demo-song-2 demo-song-3"_s), 0);
        const std::optional<QString> albumId = wait(screen.albums.createAlbum(u"드라이브"_s));
        QVERIFY(albumId);
        RedirectState signedIn;
        signedIn.isAuthenticated = true;
        AppRouter router(RouteTable::forPlatform(false), [&] { return signedIn; });
        PlaylistPageController controller(*screen.f.engine, screen.albums, screen.toast, screen.overlay, &router);
        controller.addRowToAlbum(7);
        QCOMPARE(screen.overlay.openCount(), 0);
        controller.addRowToAlbum(1);
        QCOMPARE(screen.overlay.openCount(), 1);
        OverlayRequest *request = screen.overlay.topRequest();
        auto *picker = request->properties().value(u"selector"_s).value<AlbumSelector *>();
        QVERIFY(picker);
        QCOMPARE(picker->albumList().size(), 1);
        picker->select(0);
        QCOMPARE(screen.toast.toastMessage(), u"드라이브에 추가되었습니다"_s);
        QCOMPARE(screen.overlay.openCount(), 0);
        const QString songs = DevServer::api(u"/albums/"_s + *albumId + u"/songs"_s);
        QTRY_COMPARE(screen.f.server.requestsTo("POST", songs).size(), 1);
        QCOMPARE(screen.f.server.requestsTo("POST", songs).first().json().toObject().value(u"song_id"_s),
                 u"demo-song-2"_s);
        QTRY_COMPARE(screen.albums.state().albums.first().songCount, 1);
        QCOMPARE(router.location(), u"/home"_s);
        QCOMPARE(idsOf(screen.f.state().playlist),
                 (QStringList{u"demo-song-1"_s, u"demo-song-2"_s, u"demo-song-3"_s}));
    }

    // "앨범 만들기" from a row: the new album gets the row's song only when
    // the row is still in the queue once the create page answers.
    void newAlbumGetsTheRowOnlyWhileItIsThere_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::newRow("row still there") << false;
        QTest::newRow("row removed meanwhile") << true;
    }

    void newAlbumGetsTheRowOnlyWhileItIsThere()
    {
        QFETCH(bool, removed);
        QueueScreen screen;
        screen.play(queueOf(u"demo-song-1 demo-song-2 demo-song-3"_s), 0);
        RedirectState signedIn;
        signedIn.isAuthenticated = true;
        AppRouter router(RouteTable::forPlatform(false), [&] { return signedIn; });
        PlaylistPageController controller(*screen.f.engine, screen.albums, screen.toast, screen.overlay, &router);
        controller.addRowToAlbum(1);
        OverlayRequest *request = screen.overlay.topRequest();
        QVERIFY(request);
        auto *picker = request->properties().value(u"selector"_s).value<AlbumSelector *>();
        QVERIFY(picker);
        picker->createNew();
        QTRY_COMPARE(router.location(), u"/create-album"_s);

        if (removed) {
            controller.removeRow(1);
            QVERIFY(screen.f.settle([&] { return screen.f.state().playlist.size() == 2; }));
        }
        const std::optional<QString> albumId = wait(screen.albums.createAlbum(u"새 앨범"_s));
        QVERIFY(albumId);
        QVERIFY(router.pop(*albumId));
        QTRY_COMPARE(router.location(), u"/home"_s);
        screen.f.roundTrip();

        const QString songs = DevServer::api(u"/albums/"_s + *albumId + u"/songs"_s);
        if (removed) {
            QCOMPARE(screen.toast.toastMessage(), QString());
            QCOMPARE(screen.f.server.requestsTo("POST", songs).size(), 0);
            return;
        }
        QCOMPARE(screen.toast.toastMessage(), u"새 앨범에 추가되었습니다"_s);
        QTRY_COMPARE(screen.f.server.requestsTo("POST", songs).size(), 1);
        QCOMPARE(screen.f.server.requestsTo("POST", songs).first().json().toObject().value(u"song_id"_s),
                 u"demo-song-2"_s);
    }

    // The page over a playing queue: one row per song, the bars on the
    // current row only, and a tap on a row plays it.
    void pageShowsTheQueue()
    {
        QueueScreen screen;
        screen.play(queueOf(u"a b a c"_s), 0);
        QmlFixture qml;
        QQuickItem *page = qml.create("PlaylistPage { width: 450; height: 800 }",
                                      {{u"controller"_s, QVariant::fromValue(screen.controller.get())}});
        QVERIFY2(page, qPrintable(qml.warnings.join(u'\n')));
        QVERIFY(qml.ready());
        auto *list = qml.find(u"queueList"_s);
        QVERIFY(list);
        QTRY_COMPARE(list->property("count").toInt(), 4);
        QCOMPARE(qml.find(u"positionText"_s)->property("text").toString(), u"1 / 4곡"_s);
        QCOMPARE(qml.find(u"playStateText"_s)->property("text").toString(), u"재생 중"_s);
        QTRY_VERIFY(qml.find(u"queueRow0"_s));
        QVERIFY(QmlFixture::find(qml.find(u"queueRow0"_s), u"equalizer"_s)->property("item").value<QObject *>());
        QVERIFY(!QmlFixture::find(qml.find(u"queueRow2"_s), u"equalizer"_s)->property("item").value<QObject *>());

        saveScreenshot(qml.window, u"playlist_page"_s, 0, QPoint(440, 400));

        QQuickItem *third = qml.find(u"queueRow2"_s);
        QTest::mouseClick(&qml.window, Qt::LeftButton, {}, third->mapToScene(QPointF(100, 40)).toPoint());
        QVERIFY(screen.f.settle([&] { return screen.f.state().songIndex == 2; }));
        QTRY_VERIFY(QmlFixture::find(qml.find(u"queueRow2"_s), u"equalizer"_s)->property("item").value<QObject *>());
        QVERIFY(qml.warnings.isEmpty());
    }

    // A row goes by a drag past half its width or by a flick: let go while
    // moving fast, however short the drag and however long the press was
    // held before it, as people swipe. A slow, short drag springs back, and
    // so does a quick one that rests before it is let go.
    void rowLeavesByADragOrAFlick_data()
    {
        QTest::addColumn<int>("heldMs");
        QTest::addColumn<int>("distance");
        QTest::addColumn<int>("stepMs");
        QTest::addColumn<int>("restMs");
        QTest::addColumn<bool>("removed");
        QTest::newRow("slow drag past half") << 0 << 300 << 30 << 0 << true;
        QTest::newRow("quick flick") << 0 << 100 << 4 << 0 << true;
        QTest::newRow("quick flick after a held press") << 300 << 100 << 4 << 0 << true;
        QTest::newRow("short flick after a held press") << 300 << 50 << 8 << 0 << true;
        QTest::newRow("slow short drag") << 0 << 100 << 40 << 0 << false;
        QTest::newRow("quick drag that rests") << 300 << 100 << 4 << 300 << false;
    }

    void rowLeavesByADragOrAFlick()
    {
        QFETCH(int, heldMs);
        QFETCH(int, distance);
        QFETCH(int, stepMs);
        QFETCH(int, restMs);
        QFETCH(bool, removed);
        QueueScreen screen;
        // More rows than the list shows: it scrolls, as a shop's queue does.
        screen.play(queueOf(u"a b c d e f g h i j k l"_s), 0);
        QmlFixture qml;
        QVERIFY(qml.create("PlaylistPage { width: 450; height: 800 }",
                           {{u"controller"_s, QVariant::fromValue(screen.controller.get())}}));
        QVERIFY(qml.ready());
        QTRY_VERIFY(qml.find(u"queueRow2"_s));

        const qsizetype before = screen.f.state().playlist.size();
        QQuickItem *row = qml.find(u"queueRow2"_s);
        // From the row's text, where a thumb lands; the events' times are
        // the steps' (a press held, then the moves).
        const QPoint from = row->mapToScene(QPointF(150, row->height() / 2)).toPoint();
        QTest::mousePress(&qml.window, Qt::LeftButton, Qt::NoModifier, from);
        if (heldMs > 0)
            QTest::mouseMove(&qml.window, from, heldMs);
        for (int dx = 10; dx <= distance; dx += 10)
            QTest::mouseMove(&qml.window, from - QPoint(dx, 0), stepMs);
        // A rest is still as a person is: the release comes that long after
        // the last move, by the events' times.
        QTest::mouseRelease(&qml.window, Qt::LeftButton, Qt::NoModifier, from - QPoint(distance, 0),
                            restMs > 0 ? restMs : stepMs);
        if (removed) {
            QVERIFY(screen.f.settle([&] { return screen.f.state().playlist.size() == before - 1; }));
            QVERIFY(!idsOf(screen.f.state().playlist).contains(u"c"_s));
            QTRY_COMPARE(qml.find(u"queueList"_s)->property("count").toInt(), before - 1);
        } else {
            QTRY_COMPARE(qml.find(u"queueRow2"_s)->property("swipe").value<QObject *>()->property("position").toReal(),
                         0.0);
            screen.f.idle();
            QCOMPARE(screen.f.state().playlist.size(), before);
        }
        QVERIFY2(qml.warnings.isEmpty(), qPrintable(qml.warnings.join(u'\n')));
    }

    // A short drag that springs back leaves nothing of the red under the
    // row: once at rest the row's corners are drawn as those of a row never
    // dragged. While it is dragged, the red keeps to the row's rounded
    // shape: outside its trailing corners the page shows.
    void springBackLeavesNoRed()
    {
        QueueScreen screen;
        screen.play(queueOf(u"a b c d"_s), 0);
        QmlFixture qml;
        QVERIFY(qml.create("PlaylistPage { width: 450; height: 800 }",
                           {{u"controller"_s, QVariant::fromValue(screen.controller.get())}}));
        QVERIFY(qml.ready());
        QTRY_VERIFY(qml.find(u"queueRow3"_s));
        QVERIFY(frameDrawn(qml.window));
        QQuickItem *dragged = qml.find(u"queueRow2"_s);
        QQuickItem *untouched = qml.find(u"queueRow3"_s);
        auto *swipe = dragged->property("swipe").value<QObject *>();

        // The pixels of a row's corners (squares of 12 at each, clear of its
        // picture and buttons), or of the bits just outside its trailing
        // rounded corners, from the window as drawn now.
        const auto corners = [&qml](QQuickItem *row) {
            const QImage drawn = qml.window.grabWindow();
            const QRect box = row->mapRectToScene(QRectF(0, 0, row->width(), row->height())).toRect();
            QList<QRgb> pixels;
            for (const QPoint &origin : {box.topLeft(), box.topRight() - QPoint(11, 0),
                                         box.bottomLeft() - QPoint(0, 11), box.bottomRight() - QPoint(11, 11)}) {
                for (int y = 0; y < 12; ++y) {
                    for (int x = 0; x < 12; ++x)
                        pixels << drawn.pixel(origin + QPoint(x, y));
                }
            }
            return pixels;
        };
        const auto outsideTrailingCorners = [&qml](QQuickItem *row) {
            const QImage drawn = qml.window.grabWindow();
            const QRect box = row->mapRectToScene(QRectF(0, 0, row->width(), row->height())).toRect();
            QList<QRgb> pixels;
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; i + j < 3; ++j)
                    pixels << drawn.pixel(box.right() - i, box.top() + j) << drawn.pixel(box.right() - i, box.bottom() - j);
            }
            return pixels;
        };
        const auto differing = [](const QList<QRgb> &a, const QList<QRgb> &b) {
            int count = 0;
            for (qsizetype i = 0; i < a.size(); ++i) {
                if (std::abs(qRed(a[i]) - qRed(b[i])) + std::abs(qGreen(a[i]) - qGreen(b[i]))
                        + std::abs(qBlue(a[i]) - qBlue(b[i])) > 6)
                    ++count;
            }
            return count;
        };
        const QList<QRgb> plainCorners = corners(untouched);
        const QList<QRgb> plainOutside = outsideTrailingCorners(untouched);

        // Slow and short: it springs back.
        const QPoint from = dragged->mapToScene(QPointF(150, dragged->height() / 2)).toPoint();
        QTest::mousePress(&qml.window, Qt::LeftButton, Qt::NoModifier, from);
        for (int dx = 10; dx <= 60; dx += 10)
            QTest::mouseMove(&qml.window, from - QPoint(dx, 0), 40);
        QTRY_VERIFY(swipe->property("position").toReal() < 0);
        QVERIFY(frameDrawn(qml.window));
        QCOMPARE(differing(outsideTrailingCorners(dragged), plainOutside), 0);
        QTest::mouseRelease(&qml.window, Qt::LeftButton, Qt::NoModifier, from - QPoint(60, 0), 40);
        QTest::mouseMove(&qml.window, QPoint(440, 790));
        QTRY_COMPARE(swipe->property("position").toReal(), 0.0);
        QVERIFY(frameDrawn(qml.window));
        QCOMPARE(differing(corners(dragged), plainCorners), 0);
        QVERIFY(allShown(dragged, u"swipeBackdrop"_s).isEmpty());
        screen.f.idle();
        QCOMPARE(screen.f.state().playlist.size(), 4);
        QVERIFY2(qml.warnings.isEmpty(), qPrintable(qml.warnings.join(u'\n')));
    }

    // A row dragged from right to left leaves by its position, and the red
    // item its swipe uncovered goes with it; pausing takes the bars off the
    // current row and puts the play icon there.
    void pageSwipeAndPause()
    {
        QueueScreen screen;
        screen.play(queueOf(u"a b a c"_s), 0);
        QmlFixture qml;
        QQuickItem *page = qml.create("PlaylistPage { width: 450; height: 800 }",
                                      {{u"controller"_s, QVariant::fromValue(screen.controller.get())}});
        QVERIFY2(page, qPrintable(qml.warnings.join(u'\n')));
        QVERIFY(qml.ready());
        QTRY_VERIFY(qml.find(u"queueRow2"_s));

        QQuickItem *row = qml.find(u"queueRow2"_s);
        const QPoint from = row->mapToScene(QPointF(row->width() - 20, row->height() / 2)).toPoint();
        QTest::mousePress(&qml.window, Qt::LeftButton, Qt::NoModifier, from);
        for (int dx = 20; dx <= 400; dx += 20)
            QTest::mouseMove(&qml.window, from - QPoint(dx, 0), 10);
        auto *swipe = row->property("swipe").value<QObject *>();
        const QPointer<QObject> uncovered = swipe->property("rightItem").value<QObject *>();
        QVERIFY(uncovered);
        QTest::mouseRelease(&qml.window, Qt::LeftButton, Qt::NoModifier, from - QPoint(400, 0), 10);
        QVERIFY(screen.f.settle([&] { return screen.f.state().playlist.size() == 3; }));
        QCOMPARE(idsOf(screen.f.state().playlist), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
        QCOMPARE(screen.f.state().songIndex, 0);
        QCOMPARE(screen.overlay.snackBarText(), u"Song a 제거됨"_s);
        QTRY_COMPARE(qml.find(u"queueList"_s)->property("count").toInt(), 3);
        QTRY_VERIFY(!uncovered);

        screen.controller->togglePlay();
        QVERIFY(screen.f.settle([&] { return !screen.f.state().isPlaying; }));
        QTRY_VERIFY(!QmlFixture::find(qml.find(u"queueRow0"_s), u"equalizer"_s)->property("item").value<QObject *>());
        QCOMPARE(qml.find(u"playStateText"_s)->property("text").toString(), u"일시정지"_s);
        QVERIFY2(qml.warnings.isEmpty(), qPrintable(qml.warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestPlaylistPage)
#include "tst_playlist_page.moc"
