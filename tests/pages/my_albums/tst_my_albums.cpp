#include "album_screen_fixture.h"
#include "idle_wait.h"

#include "pages/my_albums/my_albums_controller.h"
#include "widgets/row_list_model.h"

#include <QAbstractItemModelTester>
#include <QFontDatabase>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using View = MyAlbumsController::View;

struct MyAlbumsFixture : AlbumScreenFixture {
    std::unique_ptr<MyAlbumsController> controller;

    // The tab's controller as the page builds it, started after its first
    // frame.
    MyAlbumsController &openScreen()
    {
        controller = std::make_unique<MyAlbumsController>(albums(), &router());
        controller->start();
        return *controller;
    }

    bool settled()
    {
        return QTest::qWaitFor([this] { return !albumState().isLoading; });
    }
};

} // namespace


class TestMyAlbums : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareScreenTests(); }

    // What the tab shows after its fetch: with or without albums on the
    // server, the fetch failing, over a list already held or not.
    void view_data()
    {
        QTest::addColumn<int>("onServer");
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<View>("view");
        QTest::addColumn<QString>("count");

        QTest::newRow("none") << 0 << false << false << View::Empty << "0개의 앨범";
        QTest::newRow("two") << 2 << false << false << View::List << "2개의 앨범";
        QTest::newRow("failed, nothing held") << 2 << false << true << View::Error << "0개의 앨범";
        QTest::newRow("failed over a held list") << 2 << true << true << View::List << "2개의 앨범";
        QTest::newRow("fetched again over a held list") << 2 << true << false << View::List << "2개의 앨범";
    }

    void view()
    {
        QFETCH(int, onServer);
        QFETCH(bool, held);
        QFETCH(bool, fails);
        QFETCH(View, view);
        QFETCH(QString, count);

        MyAlbumsFixture f;
        for (int i = 0; i < onServer; ++i)
            f.serverAlbum(u"앨범 %1"_s.arg(i + 1));
        if (held)
            wait(f.albums().fetchAlbums());
        if (fails)
            f.server.enqueue("GET", DevServer::api(u"/albums"_s), DevAnswer::error(500, u"INTERNAL"_s));
        f.server.clearRequests();

        MyAlbumsController &screen = f.openScreen();
        if (!held)
            QCOMPARE(screen.view(), View::Spinner);
        QVERIFY(f.settled());
        QCOMPARE(screen.view(), view);
        QCOMPARE(screen.countText(), count);
        QCOMPARE(screen.albums()->count(), view == View::List ? onServer : 0);
        const bool errorShown = view == View::Error;
        QCOMPARE(screen.errorMessage().isEmpty(), !errorShown);
        if (errorShown)
            QCOMPARE(screen.errorMessage(), *f.albumState().errorMessage);
        QCOMPARE(f.listFetches(), 1);
    }

    // The error view's button fetches again; the list then shows.
    void retryAfterAFailureShowsTheList()
    {
        MyAlbumsFixture f;
        f.serverAlbum(u"카페 아침"_s);
        f.server.enqueue("GET", DevServer::api(u"/albums"_s), DevAnswer::error(500, u"INTERNAL"_s));
        MyAlbumsController &screen = f.openScreen();
        QVERIFY(f.settled());
        QCOMPARE(screen.view(), View::Error);
        wait(screen.handleRefresh());
        QCOMPARE(screen.view(), View::List);
        QCOMPARE(f.listFetches(), 2);
    }

    // A pull shows its spinner until the list has come; a second pull
    // meanwhile sends nothing.
    void pullRefreshesOnce()
    {
        MyAlbumsFixture f;
        f.serverAlbum(u"카페 아침"_s);
        MyAlbumsController &screen = f.openScreen();
        QVERIFY(f.settled());
        DevHold *hold = f.server.holdNext("GET", DevServer::api(u"/albums"_s));
        screen.refresh();
        screen.refresh();
        QVERIFY(screen.refreshing());
        QTRY_VERIFY(hold->hasArrived());
        QCOMPARE(screen.view(), View::List);
        hold->release(DevAnswer::data(QJsonArray()));
        QTRY_VERIFY(!screen.refreshing());
        QCOMPARE(screen.view(), View::Empty);
        QCOMPARE(f.listFetches(), 2);
    }

    // The cards follow the list: the thumbnail is the first song's cover,
    // none without songs; a create, a rename and a delete show without a
    // fetch.
    void cardsFollowTheList()
    {
        MyAlbumsFixture f;
        const QString withSongs = f.serverAlbum(u"카페 아침"_s, {u"demo-song-2"_s, u"demo-song-1"_s});
        const QString empty = f.serverAlbum(u"빈 앨범"_s);
        MyAlbumsController &screen = f.openScreen();
        QAbstractItemModelTester tester(screen.albums(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(f.settled());
        const RowListModel &cards = *screen.albums();
        QCOMPARE(ContentScreenFixture::column(cards, "albumId"), QStringList({empty, withSongs}));
        QCOMPARE(ContentScreenFixture::column(cards, "songCount"), QStringList({"0", "2"}));
        const QStringList thumbnails = ContentScreenFixture::column(cards, "thumbnailUrl");
        QCOMPARE(thumbnails[0], QString());
        QVERIFY2(thumbnails[1].contains(u"/covers/demo-song-2"_s), qPrintable(thumbnails[1]));

        wait(f.albums().updateAlbum(withSongs, u"저녁 카페"_s));
        QCOMPARE(ContentScreenFixture::column(cards, "albumName"), QStringList({u"빈 앨범"_s, u"저녁 카페"_s}));
        QCOMPARE(ContentScreenFixture::column(cards, "thumbnailUrl")[1], thumbnails[1]);
        const std::optional<QString> created = wait(f.albums().createAlbum(u"새 앨범"_s));
        QVERIFY(created);
        QCOMPARE(ContentScreenFixture::column(cards, "albumId").first(), *created);
        QCOMPARE(screen.countText(), u"3개의 앨범"_s);
        QVERIFY(wait(f.albums().deleteAlbum(empty)));
        QCOMPARE(ContentScreenFixture::column(cards, "albumId"), QStringList({*created, withSongs}));
        QCOMPARE(screen.countText(), u"2개의 앨범"_s);
        QCOMPARE(f.listFetches(), 1);
    }

    // Where the tab's buttons lead: an album's detail with its id as one
    // path segment, the create screen above the shell, the menu tab.
    void buttonsNavigate()
    {
        MyAlbumsFixture f;
        AppRouter &router = f.router();
        router.goBranch(1);
        MyAlbumsController &screen = f.openScreen();
        QVERIFY(f.settled());

        screen.openAlbum(u"앨범 1/2"_s);
        QCOMPARE(router.location(), u"/album/%EC%95%A8%EB%B2%94%201%2F2"_s);
        const QVariantMap page = router.pages(-1).last().toMap();
        QCOMPARE(page.value(u"params"_s).toMap().value(u"albumId"_s).toString(), u"앨범 1/2"_s);
        QVERIFY(router.pop());

        screen.createAlbum();
        QCOMPARE(router.location(), u"/create-album"_s);
        QVERIFY(router.pop());
        QCOMPARE(router.location(), u"/my-albums"_s);

        screen.openMenu();
        QCOMPARE(router.location(), u"/menu"_s);
        QCOMPARE(router.currentTab(), 3);
    }

    // The album tab's page is built when the tab is first opened, not with
    // the shell: the list is fetched then, once, and not again on a return.
    void tabFetchesTheListWhenFirstOpened()
    {
        MyAlbumsFixture f;
        f.serverAlbum(u"카페 아침"_s);
        QVERIFY2(f.show(), qPrintable(f.warnings.join(u'\n')));
        QTRY_VERIFY(f.findShown(u"homePage"_s));
        idle(f);
        QVERIFY(!f.find(u"myAlbumsPage"_s));
        QCOMPARE(f.listFetches(), 0);

        f.click(f.findShown(u"mainTab1"_s));
        QTRY_VERIFY(f.findShown(u"myAlbumsPage"_s));
        QTRY_COMPARE(f.listFetches(), 1);
        QTRY_VERIFY(f.findShown(u"albumCard"_s));

        f.click(f.findShown(u"mainTab2"_s));
        QTRY_VERIFY(f.findShown(u"homePage"_s));
        f.click(f.findShown(u"mainTab1"_s));
        QTRY_VERIFY(f.findShown(u"myAlbumsPage"_s));
        idle(f);
        QCOMPARE(f.listFetches(), 1);
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join(u'\n')));
    }

    // The tab as it shows: the header with the count and the round create
    // button, then one card per album, 12 apart, each with its 64 x 64
    // thumbnail, its name and song count; a tap opens the album.
    void screenShowsTheCards()
    {
        MyAlbumsFixture f;
        const QString first = f.serverAlbum(u"비 오는 날"_s, {u"demo-song-2"_s});
        f.serverAlbum(u"아주 긴 이름의 앨범입니다 카페에서 하루 종일 틀어 두기 좋은 노래들"_s);
        QVERIFY2(f.show(), qPrintable(f.warnings.join(u'\n')));
        f.router().goBranch(1);
        QTRY_VERIFY(f.findShown(u"myAlbumsPage"_s));
        QQuickItem *page = f.findShown(u"myAlbumsPage"_s);
        QTRY_VERIFY(f.findShown(u"myAlbumsList"_s, page));
        QQuickItem *list = f.findShown(u"myAlbumsList"_s, page);
        QTRY_COMPARE(f.allShown(u"albumCard"_s, list).size(), 2);
        const QStringList header = shownTexts(f.findShown(u"myAlbumsHeader"_s, page));
        QVERIFY2(header.contains(u"내 앨범"_s) && header.contains(u"2개의 앨범"_s), qPrintable(header.join(u',')));
        // The create button stays clear of the shell's own button above it.
        QQuickItem *root = f.view.contentItem();
        const QRectF create = ContentScreenFixture::rectIn(f.findShown(u"myAlbumsCreateButton"_s, page), root);
        const QRectF backgroundMode = ContentScreenFixture::rectIn(f.findShown(u"backgroundModeButton"_s), root);
        QVERIFY(!create.intersects(backgroundMode));
        QVERIFY2(misfitShadows(page).isEmpty(), qPrintable(misfitShadows(page).join(u'\n')));

        const QList<QQuickItem *> cards = f.allShown(u"albumCard"_s, list);
        const QRectF top = ContentScreenFixture::rectIn(cards[0], list);
        const QRectF below = ContentScreenFixture::rectIn(cards[1], list);
        QCOMPARE(below.top() - top.bottom(), 12.0);
        QCOMPARE(cards[0]->property("radius").toReal(), 16.0);
        QQuickItem *thumbnail = f.findShown(u"albumThumbnail"_s, cards[0]);
        QCOMPARE(QSizeF(thumbnail->width(), thumbnail->height()), QSizeF(64, 64));
        QVERIFY(shownTexts(cards[1]).contains(u"1곡"_s));
        QVERIFY(shownTexts(cards[0]).contains(u"0곡"_s));
        // Without a picture the gradient shows the music icon.
        QVERIFY(f.findShown(u"albumCoverIcon"_s, cards[0]));
        QQuickItem *longName = f.findShown(u"albumCardName"_s, cards[0]);
        QVERIFY(longName->property("truncated").toBool());
        f.screenshot(u"my_albums"_s);

        f.click(cards[1]);
        QCOMPARE(f.router().location(), u"/album/"_s + first);
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join(u'\n')));
    }

    // Without albums: the empty view, whose button opens the create screen.
    void emptyScreenOffersTheFirstAlbum()
    {
        MyAlbumsFixture f;
        QVERIFY2(f.show(), qPrintable(f.warnings.join(u'\n')));
        f.router().goBranch(1);
        QTRY_VERIFY(f.findShown(u"myAlbumsEmpty"_s));
        QQuickItem *empty = f.findShown(u"myAlbumsEmpty"_s);
        const QStringList texts = shownTexts(empty);
        QVERIFY2(texts.contains(u"아직 앨범이 없습니다"_s) && texts.contains(u"원하는 곡들을 모아\n나만의 앨범을 만들어보세요"_s),
                 qPrintable(texts.join(u',')));
        f.screenshot(u"my_albums_empty"_s);
        f.click(f.findShown(u"emptyStateButton"_s, empty));
        QCOMPARE(f.router().location(), u"/create-album"_s);
    }
};

QTEST_MAIN(TestMyAlbums)
#include "tst_my_albums.moc"
