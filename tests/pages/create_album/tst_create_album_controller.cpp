#include "create_album_fixture.h"

#include "dev_hold.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QJsonObject summary(const QString &id, const QString &name)
{
    return {{"album_id", id}, {"album_name", name}, {"created_at", "2026-03-05T10:00:00Z"}};
}

} // namespace

class TestCreateAlbumController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The save in both modes: what is sent, the toast, and whether the
    // screen closes, with what.
    void save_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal"); // the server's error code for the write; empty: it takes it
        QTest::addColumn<QString>("sent");    // the name the write carries; empty: nothing is sent
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("closes");

        const QString blank = u"앨범 이름을 입력해주세요"_s;
        QTest::newRow("create, empty") << false << "" << "" << "" << blank << false;
        QTest::newRow("create, spaces only") << false << "   " << "" << "" << blank << false;
        QTest::newRow("create, trimmed")
            << false << "  카페 오후 " << "" << "카페 오후" << "앨범이 생성되었습니다" << true;
        QTest::newRow("create, refused")
            << false << "카페" << "ALBUM_NAME_TOO_LONG" << "카페" << "앨범명은 50자 이내로 입력해주세요." << false;
        QTest::newRow("rename, spaces only") << true << "  \t " << "" << "" << blank << false;
        QTest::newRow("rename, trimmed")
            << true << " 새 이름  " << "" << "새 이름" << "앨범 이름이 수정되었습니다" << true;
        QTest::newRow("rename, refused")
            << true << "새 이름" << "ALBUM_NOT_FOUND" << "새 이름" << "앨범을 찾을 수 없습니다." << false;
    }

    void save()
    {
        QFETCH(bool, edit);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QString, sent);
        QFETCH(QString, toast);
        QFETCH(bool, closes);
        CreateAlbumFixture f;
        const QString existing = f.listedAlbum(u"기존 앨범"_s);
        f.server.clearRequests();
        const QByteArray method = edit ? "PUT" : "POST";
        const QString path = edit ? f.albumPath(existing) : f.postPath();
        if (!refusal.isEmpty())
            f.server.enqueue(method, path, DevAnswer::error(refusal == u"ALBUM_NOT_FOUND" ? 404 : 400, refusal));

        CreateAlbumController &screen = f.openScreen(edit ? existing : QString());
        const QString location = f.router.location();
        QCOMPARE(screen.editMode(), edit);
        screen.setName(typed);
        wait(screen.handleSave());

        QCOMPARE(f.toast.toastMessage(), toast);
        if (sent.isEmpty()) {
            QVERIFY(f.writes().isEmpty());
        } else {
            QCOMPARE(f.writes().size(), 1);
            QCOMPARE(f.writes().first().method, method);
            QCOMPARE(f.writes().first().path, path);
            QCOMPARE(f.writes().first().json()["album_name"].toString(), sent);
        }

        if (!closes) {
            QCOMPARE(f.router.location(), location);
            QVERIFY(!f.result->isReady());
            QVERIFY(!screen.saving());
            QCOMPARE(screen.name(), typed);
            QVERIFY(f.router.pop());
            QCOMPARE(f.closedWith(), QVariant());
            return;
        }
        QCOMPARE(f.router.location(), u"/home");
        // The screen leaves with its button busy.
        QVERIFY(screen.saving());
        const QVariant closedWith = f.closedWith();
        const QList<AlbumListItem> &listed = f.notifier.state().albums;
        if (edit) {
            QCOMPARE(closedWith, QVariant());
            QCOMPARE(listed.size(), 1);
            QCOMPARE(listed.first().albumName, sent);
            QCOMPARE(wait(f.albums.getAlbum(existing)).albumName, sent);
        } else {
            // The new album, as the server holds it.
            QCOMPARE(listed.size(), 2);
            QCOMPARE(closedWith.toString(), listed.first().albumId);
            QVERIFY(closedWith.toString() != existing);
            QCOMPARE(wait(f.albums.getAlbum(closedWith.toString())).albumName, sent);
        }
    }

    // The screen closes with the id of the server's answer to its create,
    // whatever the list did meanwhile: here a fetch lands while the create
    // is held, and holds another album only.
    void createReturnsTheServersIdWhileTheListChanges()
    {
        CreateAlbumFixture f;
        const QString other = f.listedAlbum(u"다른 앨범"_s);
        DevHold *post = f.server.holdNext("POST", f.postPath());
        CreateAlbumController &screen = f.openScreen();
        screen.setName(u"새 앨범"_s);
        auto save = screen.handleSave();
        QTRY_VERIFY(post->hasArrived());
        QVERIFY(screen.saving());
        wait(f.notifier.fetchAlbums());
        QCOMPARE(f.notifier.state().albums.size(), 1);
        QCOMPARE(f.notifier.state().albums.first().albumId, other);
        QCOMPARE(f.router.location(), u"/create-album");

        post->release(DevAnswer::data(summary(u"from-server"_s, u"새 앨범"_s), 201));
        wait(std::move(save));
        QCOMPARE(f.closedWith(), QVariant(u"from-server"_s));
        QCOMPARE(f.toast.toastMessage(), u"앨범이 생성되었습니다");
        QCOMPARE(f.router.location(), u"/home");
    }

    // Back without saving, or back while the create runs: no id comes
    // back, and the create that lands afterwards neither toasts nor closes
    // the page that is now on top.
    void backReturnsNoId_data()
    {
        QTest::addColumn<bool>("whileSaving");
        QTest::newRow("before saving") << false;
        QTest::newRow("while the create runs") << true;
    }

    void backReturnsNoId()
    {
        QFETCH(bool, whileSaving);
        CreateAlbumFixture f;
        f.router.push(u"/store-info"_s);
        DevHold *post = f.server.holdNext("POST", f.postPath());
        CreateAlbumController &screen = f.openScreen();
        screen.setName(u"새 앨범"_s);
        std::optional<QCoro::Task<>> save;
        if (whileSaving) {
            save.emplace(screen.handleSave());
            QTRY_VERIFY(post->hasArrived());
        }
        QVERIFY(f.router.pop());
        QCOMPARE(f.closedWith(), QVariant());
        QCOMPARE(f.router.location(), u"/store-info");
        if (!whileSaving)
            return;
        post->release(DevAnswer::data(summary(u"late"_s, u"새 앨범"_s), 201));
        wait(std::move(*save));
        QCOMPARE(f.notifier.state().albums.first().albumId, u"late");
        QCOMPARE(f.router.location(), u"/store-info");
        QVERIFY(!f.toast.hasToast());
    }

    // A page pushed over the screen while the save runs does not end the
    // screen: the save toasts at once, and the screen closes with its result
    // once it is on top again.
    void aCoveredScreenKeepsItsResult_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("create") << false;
        QTest::newRow("rename") << true;
    }

    void aCoveredScreenKeepsItsResult()
    {
        QFETCH(bool, edit);
        CreateAlbumFixture f;
        const QString existing = edit ? f.listedAlbum(u"기존 앨범"_s) : QString();
        DevHold *write = f.server.holdNext(edit ? "PUT" : "POST", edit ? f.albumPath(existing) : f.postPath());
        CreateAlbumController &screen = f.openScreen(existing);
        const QString location = f.router.location();
        screen.setName(u"새 이름"_s);
        auto save = screen.handleSave();
        QTRY_VERIFY(write->hasArrived());
        f.router.push(u"/store-info"_s);

        const QJsonObject answer = summary(edit ? existing : u"covered"_s, u"새 이름"_s);
        write->release(DevAnswer::data(answer, edit ? 200 : 201));
        wait(std::move(save));
        QCOMPARE(f.toast.toastMessage(), edit ? u"앨범 이름이 수정되었습니다"_s : u"앨범이 생성되었습니다"_s);
        QCOMPARE(f.router.location(), u"/store-info");
        QVERIFY(!f.result->isReady());

        QVERIFY(f.router.pop());
        QCOMPARE(f.router.location(), location);
        QCOMPARE(f.closedWith(), edit ? QVariant() : QVariant(u"covered"_s));
        QCOMPARE(f.router.location(), u"/home");
    }

    // The screen's owner is gone when the answer comes: nothing happens.
    void screenGoneBeforeTheAnswer()
    {
        CreateAlbumFixture f;
        DevHold *post = f.server.holdNext("POST", f.postPath());
        CreateAlbumController &screen = f.openScreen();
        screen.setName(u"새 앨범"_s);
        auto save = screen.handleSave();
        QTRY_VERIFY(post->hasArrived());
        f.controller.reset();
        post->release(DevAnswer::data(summary(u"late"_s, u"새 앨범"_s), 201));
        wait(std::move(save));
        QVERIFY(!f.toast.hasToast());
        QCOMPARE(f.router.location(), u"/create-album");
    }

    // A second save while one runs sends nothing more.
    void oneSaveAtATime()
    {
        CreateAlbumFixture f;
        DevHold *post = f.server.holdNext("POST", f.postPath());
        CreateAlbumController &screen = f.openScreen();
        screen.setName(u"새 앨범"_s);
        auto first = screen.handleSave();
        QTRY_VERIFY(post->hasArrived());
        wait(screen.handleSave());
        QCOMPARE(f.writes().size(), 1);
        post->release(DevAnswer::data(summary(u"one"_s, u"새 앨범"_s), 201));
        wait(std::move(first));
        QCOMPARE(f.closedWith(), QVariant(u"one"_s));
    }

    // The name holds at most 50 characters, and all 50 are saved.
    void nameLimit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        const QString fifty = QString(u'가').repeated(50);
        QTest::newRow("49") << fifty.left(49) << fifty.left(49);
        QTest::newRow("50") << fifty << fifty;
        QTest::newRow("51, cut") << fifty + u'나' << fifty;
        QTest::newRow("80, cut") << QString(u'a').repeated(80) << QString(u'a').repeated(50);
    }

    void nameLimit()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        CreateAlbumFixture f;
        CreateAlbumController &screen = f.openScreen();
        QCOMPARE(screen.maxNameLength(), 50);
        screen.setName(typed);
        QCOMPARE(screen.name(), kept);
        wait(screen.handleSave());
        QCOMPARE(f.writes().size(), 1);
        QCOMPARE(f.writes().first().json()["album_name"].toString(), kept);
        QCOMPARE(f.toast.toastMessage(), u"앨범이 생성되었습니다");
    }

    // The rename starts from the listed album's name; an album that is not
    // in the list in memory starts empty, as does the create screen.
    void initialName_data()
    {
        QTest::addColumn<QString>("route");     // the id as the route hands it over; empty: create
        QTest::addColumn<bool>("listFetched");
        QTest::addColumn<QString>("expected");
        QTest::newRow("create") << "" << true << "";
        QTest::newRow("listed") << "album-2" << true << "둘째";
        QTest::newRow("not listed") << "album-9" << true << "";
        QTest::newRow("list never fetched") << "album-2" << false << "";
    }

    void initialName()
    {
        QFETCH(QString, route);
        QFETCH(bool, listFetched);
        QFETCH(QString, expected);
        CreateAlbumFixture f;
        QCOMPARE(wait(f.albums.createAlbum(u"첫째"_s)).albumId, u"album-1");
        QCOMPARE(wait(f.albums.createAlbum(u"둘째"_s)).albumId, u"album-2");
        if (listFetched)
            wait(f.notifier.fetchAlbums());
        CreateAlbumController &screen = f.openScreen(route);
        QCOMPARE(screen.editMode(), !route.isEmpty());
        QCOMPARE(screen.name(), expected);
        if (!route.isEmpty())
            QCOMPARE(screen.albumId(), route);
    }

    // The id may come after the album state, as QML may set it; the name
    // the user typed is never replaced.
    void initialNameWhateverTheOrder()
    {
        CreateAlbumFixture f;
        const QString id = f.listedAlbum(u"카페 음악"_s);
        CreateAlbumController typed(f.notifier, f.toast, &f.router);
        typed.setName(u"직접"_s);
        typed.setAlbumId(id);
        QVERIFY(typed.editMode());
        QCOMPARE(typed.name(), u"직접");
        CreateAlbumController early(f.notifier, f.toast, &f.router);
        QCOMPARE(early.name(), QString());
        early.setAlbumId(id);
        QCOMPARE(early.name(), u"카페 음악");
    }
};

QTEST_MAIN(TestCreateAlbumController)
#include "tst_create_album_controller.moc"
