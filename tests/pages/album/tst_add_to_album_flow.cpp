#include "auth_fixture.h"
#include "idle_wait.h"
#include "playback_fixture.h"
#include "task_wait.h"
#include "virtual_clock.h"

#include "config/app_router.h"
#include "config/timings.h"
#include "pages/album/add_to_album_flow.h"
#include "pages/album/album_selector.h"
#include "providers/album_notifier.h"
#include "providers/app_notifier.h"
#include "services/album/album_service.h"
#include "overlay/overlay_controller.h"
#include "overlay/overlay_request.h"

#include <QPointer>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

RedirectState signedIn()
{
    RedirectState state;
    state.isAuthenticated = true;
    return state;
}

QStringList idsOf(const QList<Song> &songs)
{
    QStringList ids;
    for (const Song &song : songs)
        ids << song.id;
    return ids;
}

// A screen's album flow over the album state of a user signed in on the
// loopback server, with the toast, the overlay and the router.
struct FlowFixture : AuthFixture {
    FlowFixture() { wait(service.verifyDeviceCode(u"1234"_s)); }

    AlbumService albumService{api};
    AlbumNotifier albums{albumService};
    VirtualClock clock;
    Timings timings;
    AppNotifier toast{timings, clock};
    OverlayController overlay;
    AppRouter router{RouteTable::forPlatform(false), [] { return signedIn(); }};
    std::unique_ptr<AddToAlbumFlow> flow = std::make_unique<AddToAlbumFlow>(&albums, toast, overlay, &router);

    // An album made the way the create page makes it: in the state, first.
    QString album(const QString &name)
    {
        const std::optional<QString> id = wait(albums.createAlbum(name));
        if (!id)
            throw std::runtime_error("the album was not created");
        return *id;
    }

    AlbumSelector *picker() const
    {
        const QList<AlbumSelector *> open = flow->openPickers();
        return open.isEmpty() ? nullptr : open.last();
    }

    QStringList albumNames(const AlbumSelector *selector) const
    {
        QStringList names;
        for (const AlbumListItem &item : selector->albumList())
            names << item.albumName;
        return names;
    }

    // The song ids posted into the album, in the order they arrived.
    QStringList posted(const QString &albumId) const
    {
        QStringList ids;
        for (const DevRequest &request : server.requestsTo("POST", DevServer::api(u"/albums/"_s + albumId + u"/songs"_s)))
            ids << request.json().toObject().value(u"song_id"_s).toString();
        return ids;
    }
    qsizetype allPosts() const
    {
        qsizetype count = 0;
        for (const DevRequest &request : server.requests()) {
            if (request.method == "POST" && request.path.endsWith(u"/songs"_s))
                ++count;
        }
        return count;
    }
    qsizetype listFetches() const { return server.requestsTo("GET", DevServer::api(u"/albums"_s)).size(); }
};

} // namespace

class TestAddToAlbumFlow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The picker offers the albums the state holds when it opens and keeps
    // them: it fetches nothing and does not follow later changes.
    void pickerShowsTheAlbumsOfThatMoment()
    {
        FlowFixture f;
        f.album(u"오래된 앨범"_s);
        f.album(u"새 앨범"_s);
        const qsizetype fetches = f.listFetches();
        auto task = f.flow->addSongs(testSongs(2));
        AlbumSelector *picker = f.picker();
        QVERIFY(picker);
        QCOMPARE(f.overlay.openCount(), 1);
        QCOMPARE(f.overlay.topRequest()->maxHeightRatio(), 0.6);
        QCOMPARE(f.albumNames(picker), (QStringList{u"새 앨범"_s, u"오래된 앨범"_s}));
        QCOMPARE(picker->albumList().at(1).countText(), u"0곡"_s);

        f.album(u"나중 앨범"_s);
        wait(f.albums.fetchAlbums());
        QCOMPARE(f.albums.state().albums.size(), 3);
        QCOMPARE(f.albumNames(picker), (QStringList{u"새 앨범"_s, u"오래된 앨범"_s}));
        QCOMPARE(f.listFetches(), fetches + 1);

        picker->close();
        wait(std::move(task));
        QCOMPARE(f.allPosts(), 0);
    }

    // A list never fetched in this run offers nothing but "앨범 만들기".
    void neverFetchedListOffersOnlyCreate()
    {
        FlowFixture f;
        wait(f.albumService.createAlbum(u"서버에만 있는 앨범"_s));
        auto task = f.flow->addSongs(testSongs(1));
        QVERIFY(f.picker());
        QVERIFY(f.picker()->isEmpty());
        f.picker()->close();
        wait(std::move(task));
    }

    // Picking an album for thirty songs sends thirty adds in the list's
    // order and shows one toast with the album's name right away, whatever
    // the adds answer.
    void pickAddsEverySongInOrderAndToastsAtOnce()
    {
        FlowFixture f;
        const QString albumId = f.album(u"출근길"_s);
        f.album(u"퇴근길"_s);
        const QList<Song> songs = testSongs(30);
        auto task = f.flow->addSongs(songs);
        QPointer<AlbumSelector> picker = f.picker();
        QVERIFY(picker);
        QPointer<OverlayRequest> request = picker->request();
        picker->select(1);

        QCOMPARE(f.toast.toastMessage(), u"출근길에 추가되었습니다"_s);
        QVERIFY(!request || request->isClosed());
        QCOMPARE(f.overlay.openCount(), 0);
        // Nothing answered yet: the toast did not wait.
        QVERIFY(f.albums.state().errorMessage == std::nullopt);
        f.toast.hideToast();

        wait(std::move(task));
        QTRY_COMPARE(f.posted(albumId).size(), 30);
        QCOMPARE(f.posted(albumId), idsOf(songs));
        QCOMPARE(f.allPosts(), 30);
        // Songs unknown to the catalogue fail on the server: that reaches
        // only the album state, never a second toast.
        QTRY_VERIFY(f.albums.state().errorMessage.has_value());
        idle(f, f.api);
        QCOMPARE(f.toast.toastMessage(), QString());
        QCOMPARE(f.router.location(), u"/home"_s);
    }

    // The adds go one after another: the next is sent only once the one
    // before has been answered, so the album stores the list's order.
    void addsFollowTheListsOrder()
    {
        FlowFixture f;
        const QString albumId = f.album(u"카페"_s);
        const QStringList ids{u"demo-song-1"_s, u"demo-song-3"_s, u"demo-song-2"_s, u"demo-song-4"_s};
        QList<Song> songs;
        for (const QString &id : ids)
            songs << testSong(id);
        DevHold *first = f.server.holdNext("POST", DevServer::api(u"/albums/"_s + albumId + u"/songs"_s));
        auto task = f.flow->addSongs(songs);
        QVERIFY(f.picker());
        f.picker()->select(0);
        QCOMPARE(f.toast.toastMessage(), u"카페에 추가되었습니다"_s);
        wait(std::move(task));
        QTRY_VERIFY(first->hasArrived());
        // A round trip of the same client: adds sent together would be there by now.
        wait(f.albumService.listAlbums());
        QCOMPARE(f.posted(albumId), QStringList{ids.first()});

        first->release(DevAnswer::error(500, u"INTERNAL"_s));
        QTRY_COMPARE(f.posted(albumId), ids);
        QTRY_COMPARE(f.albums.state().albums.first().songCount, 3);
        QStringList stored;
        for (const AlbumSongItem &song : wait(f.albumService.getAlbum(albumId)).songs)
            stored << song.songId;
        QCOMPARE(stored, ids.mid(1));
    }

    // Songs of the catalogue land in the picked album, and the list counts them.
    void pickedAlbumCountsTheSongs()
    {
        FlowFixture f;
        const QString albumId = f.album(u"카페"_s);
        const QList<Song> songs{testSong(u"demo-song-1"_s), testSong(u"demo-song-2"_s), testSong(u"demo-song-3"_s)};
        auto task = f.flow->addSongs(songs);
        QVERIFY(f.picker());
        f.picker()->select(0);
        wait(std::move(task));
        QTRY_COMPARE(f.albums.state().albums.first().songCount, 3);
        QCOMPARE(f.albums.state().errorMessage, std::nullopt);
    }

    // Closing the picker any way but a row or "앨범 만들기" adds nothing and
    // toasts nothing.
    void closingWithoutAChoiceDoesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("withAlbums");
        for (const bool withAlbums : {true, false}) {
            const char *list = withAlbums ? "albums" : "empty";
            QTest::addRow("close button, %s", list) << "close" << withAlbums;
            QTest::addRow("tap outside, %s", list) << "outside" << withAlbums;
            QTest::addRow("back key, %s", list) << "back" << withAlbums;
            QTest::addRow("drag down, %s", list) << "drag" << withAlbums;
        }
    }

    void closingWithoutAChoiceDoesNothing()
    {
        QFETCH(QString, how);
        QFETCH(bool, withAlbums);
        FlowFixture f;
        if (withAlbums)
            f.album(u"앨범"_s);
        auto task = f.flow->addSongs(testSongs(3));
        AlbumSelector *picker = f.picker();
        QVERIFY(picker);
        OverlayRequest *request = picker->request();
        if (how == u"close")
            picker->close();
        else if (how == u"outside")
            request->outsideTap();
        else if (how == u"back")
            request->back();
        else
            request->dragDismiss();
        wait(std::move(task));
        QCOMPARE(f.overlay.openCount(), 0);
        QCOMPARE(f.toast.toastMessage(), QString());
        QCOMPARE(f.router.location(), u"/home"_s);
        idle(f, f.api);
        QCOMPARE(f.allPosts(), 0);
    }

    // "앨범 만들기" opens the create page once the picker has gone; the
    // sheets still open stay hidden while the page is on screen. What the
    // page answers decides what happens next.
    void createThenAdd_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("adds");
        QTest::newRow("a new album's id") << "id" << true;
        QTest::newRow("back without one") << "none" << false;
        QTest::newRow("an empty id") << "empty" << false;
        QTest::newRow("owner gone before the id") << "ownerGone" << false;
    }

    void createThenAdd()
    {
        QFETCH(QString, answer);
        QFETCH(bool, adds);
        FlowFixture f;
        // The lumolist sheet the picker opened over.
        OverlayRequest *lumolistSheet = f.overlay.openSheet(QUrl(u"qrc:/none.qml"_s), {});
        const QList<Song> songs{testSong(u"demo-song-1"_s), testSong(u"demo-song-4"_s)};
        auto task = f.flow->addSongs(songs);
        AlbumSelector *picker = f.picker();
        QVERIFY(picker);
        QVERIFY(picker->isEmpty());
        QVERIFY(!lumolistSheet->isHidden());
        picker->createNew();
        QVERIFY(picker->request()->isClosed());
        QTRY_COMPARE(f.router.location(), u"/create-album"_s);
        QCOMPARE(f.overlay.openCount(), 1);
        QVERIFY(lumolistSheet->isHidden());

        QVariant result;
        if (answer == u"id" || answer == u"ownerGone")
            result = f.album(u"새로 만든 앨범"_s);
        else if (answer == u"empty")
            result = QString();
        if (answer == u"ownerGone")
            f.flow.reset();
        QVERIFY(f.router.pop(result));
        wait(std::move(task));

        QCOMPARE(f.router.location(), u"/home"_s);
        // Back on the lumolist sheet.
        QVERIFY(!lumolistSheet->isHidden());
        QCOMPARE(f.overlay.openCount(), 1);
        QCOMPARE(f.toast.toastMessage(), adds ? u"새 앨범에 추가되었습니다"_s : QString());
        if (adds) {
            QTRY_COMPARE(f.posted(result.toString()).size(), 2);
            QTRY_COMPARE(f.albums.state().albums.first().songCount, 2);
        } else {
            idle(f, f.api);
            QCOMPARE(f.allPosts(), 0);
        }
        lumolistSheet->close();
    }

    // The screen went away while its picker was open: the picker goes too.
    void ownerGoneWhileThePickerIsOpen()
    {
        FlowFixture f;
        f.album(u"앨범"_s);
        auto task = f.flow->addSongs(testSongs(1));
        QPointer<OverlayRequest> request = f.picker()->request();
        f.flow.reset();
        QVERIFY(!request || request->isClosed());
        wait(std::move(task));
        QCOMPARE(f.overlay.openCount(), 0);
        QCOMPARE(f.toast.toastMessage(), QString());
    }

    // Without a router the create page cannot open; nothing happens.
    void createWithoutARouterDoesNothing()
    {
        FlowFixture f;
        AddToAlbumFlow flow(&f.albums, f.toast, f.overlay, nullptr);
        auto task = flow.addSongs(testSongs(1));
        QVERIFY(!flow.openPickers().isEmpty());
        flow.openPickers().last()->createNew();
        wait(std::move(task));
        QCOMPARE(f.overlay.openCount(), 0);
        QCOMPARE(f.toast.toastMessage(), QString());
    }
};

QTEST_MAIN(TestAddToAlbumFlow)
#include "tst_add_to_album_flow.moc"
