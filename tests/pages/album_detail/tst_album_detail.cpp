#include "album_screen_fixture.h"
#include "idle_wait.h"

#include "pages/album_detail/album_detail_controller.h"
#include "providers/app_notifier.h"
#include "overlay/overlay_controller.h"
#include "widgets/row_list_model.h"

#include <QFontDatabase>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using View = AlbumDetailController::View;

struct DetailFixture : AlbumScreenFixture {
    std::unique_ptr<AlbumDetailController> controller;

    // The detail's controller as the page builds it with the route's
    // parameter, started after its first frame.
    AlbumDetailController &openScreen(const QString &albumId, bool started = true)
    {
        controller = std::make_unique<AlbumDetailController>(albums(), container->appProvider(),
                                                             container->overlayProvider(), &router(), albumId);
        if (started)
            controller->start();
        return *controller;
    }

    bool settled()
    {
        return QTest::qWaitFor([this] { return !albumState().isLoading; });
    }

    QString toast() { return container->appProvider().toastMessage(); }
    qsizetype deletes(const QString &albumId) const
    {
        return server.requestsTo("DELETE", DevServer::api(u"/albums/"_s + albumId)).size();
    }
};

} // namespace


using DialogAnswer = std::function<void(OverlayRequest *)>;
Q_DECLARE_METATYPE(DialogAnswer)

class TestAlbumDetail : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareScreenTests(); }

    // After its own fetch: the album with songs, without songs, or one the
    // server does not know, whose text is the server's.
    void view_data()
    {
        QTest::addColumn<QStringList>("songs");
        QTest::addColumn<bool>("known");
        QTest::addColumn<View>("view");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");

        QTest::newRow("with songs") << QStringList{u"demo-song-3"_s, u"demo-song-1"_s} << true << View::Songs
                                    << u"공부할 때"_s << QString();
        QTest::newRow("without songs") << QStringList() << true << View::Empty << u"공부할 때"_s << QString();
        QTest::newRow("unknown") << QStringList() << false << View::NotFound << u"앨범"_s
                                 << u"앨범을 찾을 수 없습니다."_s;
    }

    void view()
    {
        QFETCH(QStringList, songs);
        QFETCH(bool, known);
        QFETCH(View, view);
        QFETCH(QString, title);
        QFETCH(QString, message);

        DetailFixture f;
        const QString id = known ? f.serverAlbum(u"공부할 때"_s, songs) : u"album-gone"_s;
        AlbumDetailController &screen = f.openScreen(id);
        // While its album loads.
        QCOMPARE(screen.view(), View::Spinner);
        QCOMPARE(screen.title(), u"앨범"_s);
        QVERIFY(f.settled());
        QCOMPARE(screen.view(), view);
        QCOMPARE(screen.title(), title);
        QCOMPARE(screen.message(), message);
        QCOMPARE(ContentScreenFixture::column(*screen.songs(), "songId"), songs);
    }

    // An id with a slash and spaces, as the route hands it over decoded.
    void idThatNeedsEncoding()
    {
        DetailFixture f;
        AlbumDetailController &screen = f.openScreen(u"앨범 1/2"_s);
        QCOMPARE(screen.albumId(), u"앨범 1/2"_s);
        QVERIFY(f.settled());
        QCOMPARE(screen.view(), View::NotFound);
    }

    // Another album still selected (the one opened before, or an add from
    // a lumolist's sheet) while this screen's own album loads: the spinner,
    // not "not found". Before its first frame it shows the spinner too.
    void ownAlbumLoadingWhileAnotherIsSelectedShowsTheSpinner()
    {
        DetailFixture f;
        const QString own = f.serverAlbum(u"내 앨범 A"_s, {u"demo-song-1"_s});
        const QString other = f.serverAlbum(u"다른 앨범"_s, {u"demo-song-2"_s});
        wait(f.albums().getAlbumDetail(other));
        QCOMPARE(f.albumState().selectedAlbum->albumId, other);

        DevHold *hold = f.server.holdNext("GET", f.albumPath(own));
        AlbumDetailController &screen = f.openScreen(own, false);
        QCOMPARE(screen.view(), View::Spinner);
        screen.start();
        QTRY_VERIFY(hold->hasArrived());
        QCOMPARE(screen.view(), View::Spinner);
        QCOMPARE(screen.title(), u"앨범"_s);
        QCOMPARE(screen.message(), QString());

        const QJsonObject detail{{"album_id", own}, {"album_name", "내 앨범 A"},
                                 {"created_at", "2026-03-05T10:00:00Z"}, {"songs", QJsonArray()}};
        hold->release(DevAnswer::data(detail));
        QVERIFY(f.settled());
        QCOMPARE(screen.view(), View::Empty);
        QCOMPARE(screen.title(), u"내 앨범 A"_s);
    }

    // Once the screen holds its album, another album becoming the selected
    // one (another detail, an add elsewhere) leaves the screen as it is; its
    // own pull takes the server's album again.
    void anotherAlbumsRefetchLeavesThePagesAlbum()
    {
        DetailFixture f;
        const QString own = f.serverAlbum(u"내 앨범 A"_s, {u"demo-song-1"_s});
        const QString other = f.serverAlbum(u"다른 앨범"_s);
        AlbumDetailController &screen = f.openScreen(own);
        QVERIFY(f.settled());
        QCOMPARE(screen.view(), View::Songs);

        wait(f.albums().getAlbumDetail(other));
        QCOMPARE(screen.view(), View::Songs);
        QCOMPARE(screen.title(), u"내 앨범 A"_s);
        QVERIFY(wait(f.albums().addSong(other, u"demo-song-4"_s)));
        QCOMPARE(f.albumState().selectedAlbum->albumId, other);
        QCOMPARE(screen.view(), View::Songs);
        QCOMPARE(screen.title(), u"내 앨범 A"_s);
        QCOMPARE(ContentScreenFixture::column(*screen.songs(), "songId"), QStringList{u"demo-song-1"_s});

        wait(f.container->albumServiceProvider().addSong(own, u"demo-song-5"_s));
        wait(screen.handleLoad(true));
        QCOMPARE(ContentScreenFixture::column(*screen.songs(), "songId"),
                 QStringList({u"demo-song-1"_s, u"demo-song-5"_s}));
        QVERIFY(!screen.refreshing());
    }

    // A rename shows in the list at once; the detail keeps the name it holds
    // until it loads the album again.
    void renameShowsInTheListFirst()
    {
        DetailFixture f;
        const QString own = f.serverAlbum(u"처음 이름"_s);
        wait(f.albums().fetchAlbums());
        AlbumDetailController &screen = f.openScreen(own);
        QVERIFY(f.settled());
        QVERIFY(wait(f.albums().updateAlbum(own, u"바뀐 이름"_s)));
        QCOMPARE(f.albumState().albums.first().albumName, u"바뀐 이름"_s);
        QCOMPARE(screen.title(), u"처음 이름"_s);
        wait(screen.handleLoad(true));
        QCOMPARE(screen.title(), u"바뀐 이름"_s);
    }

    // A removal is not asked about; its toast says how it went, and the
    // rows follow the album loaded again. The last song leaves the empty
    // view and the list's count at 0.
    void removeSong_data()
    {
        QTest::addColumn<QStringList>("songs");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<View>("view");
        QTest::addColumn<int>("listed");

        const QString removed = u"곡이 앨범에서 제거되었습니다"_s;
        QTest::newRow("removed") << QStringList{u"demo-song-1"_s, u"demo-song-2"_s} << false << removed
                                 << QStringList{u"demo-song-2"_s} << View::Songs << 1;
        QTest::newRow("the last one") << QStringList{u"demo-song-1"_s} << false << removed << QStringList()
                                      << View::Empty << 0;
        QTest::newRow("refused") << QStringList{u"demo-song-1"_s, u"demo-song-2"_s} << true
                                 << u"곡을 찾을 수 없습니다."_s
                                 << QStringList{u"demo-song-1"_s, u"demo-song-2"_s} << View::Songs << 2;
    }

    void removeSong()
    {
        QFETCH(QStringList, songs);
        QFETCH(bool, fails);
        QFETCH(QString, toast);
        QFETCH(QStringList, after);
        QFETCH(View, view);
        QFETCH(int, listed);

        DetailFixture f;
        const QString own = f.serverAlbum(u"카페"_s, songs);
        wait(f.albums().fetchAlbums());
        AlbumDetailController &screen = f.openScreen(own);
        QVERIFY(f.settled());
        if (fails)
            f.server.enqueue("DELETE", f.albumPath(own) + u"/songs/demo-song-1"_s,
                             DevAnswer::error(404, u"SONG_NOT_FOUND"_s));
        wait(screen.handleRemoveSong(u"demo-song-1"_s));
        QCOMPARE(f.toast(), toast);
        QCOMPARE(ContentScreenFixture::column(*screen.songs(), "songId"), after);
        QCOMPARE(screen.view(), view);
        QCOMPARE(f.albumState().albums.first().songCount, listed);
    }

    // The delete asks first; only the confirm button deletes, toasts and
    // closes the screen. "취소", a tap outside and the back key delete
    // nothing.
    void deleteActsOnlyOnAConfirmedDialog_data()
    {
        QTest::addColumn<DialogAnswer>("answer");
        QTest::addColumn<bool>("deleted");

        QTest::newRow("confirmed") << DialogAnswer([](OverlayRequest *r) { r->answer(true); }) << true;
        QTest::newRow("cancelled") << DialogAnswer([](OverlayRequest *r) { r->answer(false); }) << false;
        QTest::newRow("tapped outside") << DialogAnswer([](OverlayRequest *r) { r->outsideTap(); }) << false;
        QTest::newRow("back key") << DialogAnswer([](OverlayRequest *r) { r->back(); }) << false;
    }

    void deleteActsOnlyOnAConfirmedDialog()
    {
        QFETCH(DialogAnswer, answer);
        QFETCH(bool, deleted);

        DetailFixture f;
        const QString own = f.serverAlbum(u"지울 앨범"_s, {u"demo-song-1"_s});
        wait(f.albums().fetchAlbums());
        f.router().goBranch(1);
        f.router().push(u"/album/"_s + own);
        AlbumDetailController &screen = f.openScreen(own);
        QVERIFY(f.settled());

        QCoro::Task<> flow = screen.handleDelete();
        OverlayRequest *dialog = f.overlay().topRequest();
        QVERIFY(dialog);
        QCOMPARE(dialog->kind(), OverlayRequest::Kind::Confirm);
        QCOMPARE(dialog->title(), u"앨범 삭제"_s);
        QCOMPARE(dialog->message(), u"이 앨범을 삭제하시겠습니까?\n앨범에 포함된 곡은 삭제되지 않습니다."_s);
        QCOMPARE(dialog->confirmLabel(), u"삭제"_s);
        answer(dialog);
        wait(std::move(flow));

        QCOMPARE(f.deletes(own), deleted ? 1 : 0);
        QCOMPARE(f.albumState().albums.isEmpty(), deleted);
        QCOMPARE(f.toast(), deleted ? u"앨범이 삭제되었습니다"_s : QString());
        QCOMPARE(f.router().location(), deleted ? u"/my-albums"_s : u"/album/"_s + own);
    }

    // The delete ends while the rename screen covers the album: it toasts
    // at once and leaves the rename screen alone; the deleted album closes
    // once it is on top again, and the album tab shows.
    void deleteEndedWhileCoveredClosesOnceOnTop()
    {
        DetailFixture f;
        const QString own = f.serverAlbum(u"지울 앨범"_s);
        wait(f.albums().fetchAlbums());
        f.router().goBranch(1);
        f.router().push(u"/album/"_s + own);
        AlbumDetailController &screen = f.openScreen(own);
        QVERIFY(f.settled());
        DevHold *hold = f.server.holdNext("DELETE", f.albumPath(own));
        QCoro::Task<> flow = screen.handleDelete();
        f.overlay().topRequest()->answer(true);
        QTRY_VERIFY(hold->hasArrived());
        screen.editAlbum();
        const QString rename = u"/edit-album/"_s + own;
        QCOMPARE(f.router().location(), rename);

        hold->release(DevAnswer::empty(204));
        wait(std::move(flow));
        QCOMPARE(f.toast(), u"앨범이 삭제되었습니다"_s);
        QVERIFY(f.albumState().albums.isEmpty());
        idle(f);
        QCOMPARE(f.router().location(), rename);

        QVERIFY(f.router().pop());
        QTRY_COMPARE(f.router().location(), u"/my-albums"_s);
        idle(f);
        QCOMPARE(f.router().location(), u"/my-albums"_s);
    }

    // A refused delete says why and the screen stays.
    void failedDeleteStays()
    {
        DetailFixture f;
        const QString own = f.serverAlbum(u"지울 앨범"_s);
        f.router().goBranch(1);
        f.router().push(u"/album/"_s + own);
        AlbumDetailController &screen = f.openScreen(own);
        QVERIFY(f.settled());
        f.server.enqueue("DELETE", f.albumPath(own), DevAnswer::error(404, u"ALBUM_NOT_FOUND"_s));
        QCoro::Task<> flow = screen.handleDelete();
        f.overlay().topRequest()->answer(true);
        wait(std::move(flow));
        QCOMPARE(f.toast(), u"앨범을 찾을 수 없습니다."_s);
        QCOMPARE(f.router().location(), u"/album/"_s + own);
        QCOMPARE(screen.view(), View::Empty);
    }

    // The question goes with its screen, unanswered, and nothing is deleted.
    void closingTheScreenClosesItsDialog()
    {
        DetailFixture f;
        const QString own = f.serverAlbum(u"지울 앨범"_s);
        AlbumDetailController &screen = f.openScreen(own);
        QVERIFY(f.settled());
        screen.deleteAlbum();
        QCOMPARE(f.overlay().openCount(), 1);
        f.controller.reset();
        QCOMPARE(f.overlay().openCount(), 0);
        idle(f);
        QCOMPARE(f.deletes(own), 0);
    }

    // Pushed above the album tab: the album's name, the edit and delete
    // buttons, a row per song with its 48 x 48 cover, title, length and
    // remove button. A remove there toasts.
    void screenShowsTheSongs()
    {
        DetailFixture f;
        const QString own = f.serverAlbum(u"비 오는 날의 카페"_s, {u"demo-song-2"_s, u"demo-song-4"_s});
        QVERIFY2(f.show(), qPrintable(f.warnings.join(u'\n')));
        f.router().goBranch(1);
        f.router().push(u"/album/"_s + own);
        QQuickItem *navigator = f.findShown(u"rootNavigator"_s);
        QTRY_VERIFY(f.findShown(u"albumDetailPage"_s, navigator));
        QTRY_VERIFY(!navigator->property("busy").toBool());
        QQuickItem *page = f.findShown(u"albumDetailPage"_s, navigator);
        QTRY_COMPARE(f.allShown(u"albumSongRow"_s, page).size(), 2);
        const QStringList texts = shownTexts(page);
        for (const QString &text : {u"비 오는 날의 카페"_s, u"비 오는 오후의 재즈"_s, u"3:34"_s, u"저녁 라운지"_s, u"4:01"_s})
            QVERIFY2(texts.contains(text), qPrintable(texts.join(u',')));
        QVERIFY(f.findShown(u"albumEditButton"_s, page));
        QVERIFY(f.findShown(u"albumDeleteButton"_s, page));
        const QList<QQuickItem *> rows = f.allShown(u"albumSongRow"_s, page);
        QQuickItem *cover = rows[0]->childItems().value(0);
        QCOMPARE(QSizeF(cover->width(), cover->height()), QSizeF(48, 48));
        f.screenshot(u"album_detail"_s);

        f.click(f.findShown(u"albumSongRemove"_s, rows[0]));
        QTRY_COMPARE(f.toast(), u"곡이 앨범에서 제거되었습니다"_s);
        QTRY_COMPARE(f.allShown(u"albumSongRow"_s, page).size(), 1);

        f.click(f.findShown(u"albumEditButton"_s, page));
        QCOMPARE(f.router().location(), u"/edit-album/"_s + own);
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join(u'\n')));
    }

    // While its album loads, the screen shows the spinner under "앨범".
    void screenShowsTheSpinnerWhileLoading()
    {
        DetailFixture f;
        const QString own = f.serverAlbum(u"카페"_s);
        DevHold *hold = f.server.holdNext("GET", f.albumPath(own));
        QVERIFY2(f.show(), qPrintable(f.warnings.join(u'\n')));
        f.router().goBranch(1);
        f.router().push(u"/album/"_s + own);
        QQuickItem *navigator = f.findShown(u"rootNavigator"_s);
        QTRY_VERIFY(hold->hasArrived());
        QQuickItem *page = f.findShown(u"albumDetailPage"_s, navigator);
        QVERIFY(page);
        QVERIFY(f.findShown(u"albumDetailSpinner"_s, page));
        QVERIFY(!f.findShown(u"albumDetailNotFound"_s, page));
        QVERIFY(!f.findShown(u"albumDeleteButton"_s, page));
        QVERIFY(shownTexts(page).contains(u"앨범"_s));
        hold->release(DevAnswer::error(404, u"ALBUM_NOT_FOUND"_s));
        QTRY_VERIFY(f.findShown(u"albumDetailNotFound"_s, page));
        QVERIFY(shownTexts(page).contains(u"앨범을 찾을 수 없습니다."_s));
        f.screenshot(u"album_detail_not_found"_s);
    }
};

QTEST_MAIN(TestAlbumDetail)
#include "tst_album_detail.moc"
