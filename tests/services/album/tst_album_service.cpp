/*
 * Drives AlbumService against a loopback DevServer and checks both directions of the traffic: the
 * request that leaves the client, and the value or exception that comes back. ServiceFixture signs
 * in first, and its albumWithSong() seeds the album that the tests then read, rename, extend or
 * delete. Where a test needs an answer the demo server would not give, it queues one with
 * enqueue() for the next request of that method and path. wait() runs a call to its end and lets
 * its exception through, so the steps inside a test follow one another strictly.
 */
#include "auth_fixture.h"
#include "task_wait.h"

#include "services/album/album_service.h"
#include "services/api/api_exception.h"
#include "utils/format_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A signed-in account of the loopback server with one album that holds one song.
struct ServiceFixture : AuthFixture {
    // The body runs after the base class and `albums` are built, so sign-in is finished before a
    // test makes its first album call.
    explicit ServiceFixture(const QString &code = u"1234"_s)
    {
        wait(service.verifyDeviceCode(code));
    }

    AlbumService albums{api};

    // The album comes into being here and not in the constructor: a test that does not call this
    // starts with an empty account. Its two POSTs are recorded by the server as well, ahead of the
    // call under test.
    QString albumWithSong()
    {
        const QString id = wait(albums.createAlbum(u"기존 앨범"_s)).albumId;
        wait(albums.addSong(id, u"demo-song-1"_s));
        return id;
    }
    // Refers to the newest recorded request, so read it straight after the call under test; a
    // further request moves it on.
    const DevRequest &last() const { return server.requests().last(); }
};

} // namespace

class TestAlbumService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An id has to stay one path segment. Unencoded, the slash in a/b would split it in two and
    // address another route, and the question mark in s?1 would start a query.
    void idsArePercentEncoded()
    {
        QCOMPARE(AlbumService::albumPath(u"a/b c"_s), u"/albums/a%2Fb%20c"_s);
        QCOMPARE(AlbumService::songPath(u"a/b"_s, u"s?1"_s), u"/albums/a%2Fb/songs/s%3F1"_s);
    }

    // What each of the seven calls sends.
    void requests_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path"); // {id}: the album's id
        QTest::addColumn<QByteArray>("body"); // empty: no body

        QTest::newRow("list") << u"list"_s << QByteArray("GET") << u"/albums"_s << QByteArray();
        QTest::newRow("get") << u"get"_s << QByteArray("GET") << u"/albums/{id}"_s << QByteArray();
        QTest::newRow("create") << u"create"_s << QByteArray("POST") << u"/albums"_s
                                << QByteArray(R"({"album_name":"새 앨범"})");
        QTest::newRow("update") << u"update"_s << QByteArray("PUT") << u"/albums/{id}"_s
                                << QByteArray(R"({"album_name":"새 이름"})");
        QTest::newRow("delete") << u"delete"_s << QByteArray("DELETE") << u"/albums/{id}"_s << QByteArray();
        QTest::newRow("add song") << u"add"_s << QByteArray("POST") << u"/albums/{id}/songs"_s
                                  << QByteArray(R"({"song_id":"demo-song-3"})");
        QTest::newRow("remove song") << u"remove"_s << QByteArray("DELETE") << u"/albums/{id}/songs/demo-song-1"_s
                                     << QByteArray();
    }
    void requests()
    {
        QFETCH(QString, call);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        ServiceFixture f;
        // Seeded for every row, because {id} is replaced by this id and remove needs a song that
        // is already in the album.
        const QString id = f.albumWithSong();

        if (call == u"list") {
            const QList<AlbumListItem> list = wait(f.albums.listAlbums());
            QCOMPARE(list.size(), 1);
            QCOMPARE(list.first().songCount, 1);
        } else if (call == u"get") {
            const AlbumDetail detail = wait(f.albums.getAlbum(id));
            QCOMPARE(detail.songs.size(), 1);
            QCOMPARE(detail.songs.first().songId, u"demo-song-1"_s);
        } else if (call == u"create") {
            // A different id shows that a second album was made and not the seeded one handed
            // back.
            QVERIFY(wait(f.albums.createAlbum(u"새 앨범"_s)).albumId != id);
        } else if (call == u"update") {
            QCOMPARE(wait(f.albums.updateAlbum(id, u"새 이름"_s)).albumName, u"새 이름"_s);
        } else if (call == u"delete") {
            wait(f.albums.deleteAlbum(id));
        } else if (call == u"add") {
            wait(f.albums.addSong(id, u"demo-song-3"_s));
        } else {
            wait(f.albums.removeSong(id, u"demo-song-1"_s));
        }

        QCOMPARE(f.last().method, method);
        // replace() edits the string it is called on, so it works on a copy. With the id x,
        // /albums/{id}/songs becomes /albums/x/songs before the server's prefix is added.
        QCOMPARE(f.last().path, DevServer::api(QString(path).replace(u"{id}"_s, id)));
        // Bodies are compared as parsed JSON, so spacing and key order do not count. An empty
        // expectation demands that nothing was sent.
        if (body.isEmpty())
            QVERIFY(f.last().body.isEmpty());
        else
            QCOMPARE(f.last().json(), QJsonDocument::fromJson(body).object());
    }

    // The server's album as the list and the detail read it.
    void demoAlbumsReadBack()
    {
        ServiceFixture f;
        const QString id = f.albumWithSong();
        wait(f.albums.addSong(id, u"demo-song-2"_s));
        const AlbumListItem item = wait(f.albums.listAlbums()).first();
        QCOMPARE(item.albumName, u"기존 앨범"_s);
        QCOMPARE(item.songCount, 2);
        QCOMPARE(item.firstSongId, u"demo-song-1"_s);
        // Just the beginning is compared, which leaves open what follows the song's id in the
        // address.
        QVERIFY(item.firstSongCoverUrl->startsWith(f.server.rootUrl().toString() + u"/covers/demo-song-1"_s));
        QCOMPARE(item.firstSongGenreTags, QStringList{u"acoustic"_s});
        // Adding songs leaves the update date unset; the rename at the end of this test is what
        // sets it.
        QCOMPARE(item.updatedAt, std::nullopt);

        const AlbumDetail detail = wait(f.albums.getAlbum(id));
        QCOMPARE(detail.songs.size(), 2);
        QCOMPARE(detail.songs.at(1).songTitle, u"비 오는 오후의 재즈"_s);
        // 3:34 is minutes and seconds, 214 seconds in total.
        QCOMPARE(detail.songs.at(1).formattedDuration(), u"3:34"_s);

        QVERIFY(wait(f.albums.updateAlbum(id, u" 새 이름 "_s)).updatedAt.has_value());
    }

    // The server's refusals, each with its code's text.
    void refusals_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");

        QTest::newRow("blank name") << u"create blank"_s << 400 << u"MISSING_ALBUM_NAME"_s;
        QTest::newRow("51 characters") << u"create long"_s << 400 << u"ALBUM_NAME_TOO_LONG"_s;
        QTest::newRow("rename blank") << u"update blank"_s << 400 << u"MISSING_ALBUM_NAME"_s;
        QTest::newRow("song twice") << u"add twice"_s << 409 << u"SONG_ALREADY_IN_ALBUM"_s;
        QTest::newRow("unknown album") << u"get unknown"_s << 404 << u"ALBUM_NOT_FOUND"_s;
        // Another account's album gets the same 404 as an unknown one, so the answer does not
        // reveal that it exists.
        QTest::newRow("another account's album") << u"get other"_s << 404 << u"ALBUM_NOT_FOUND"_s;
        QTest::newRow("delete unknown") << u"delete unknown"_s << 404 << u"ALBUM_NOT_FOUND"_s;
        QTest::newRow("add to unknown") << u"add unknown"_s << 404 << u"ALBUM_NOT_FOUND"_s;
    }
    void refusals()
    {
        QFETCH(QString, call);
        QFETCH(int, status);
        QFETCH(QString, code);
        ServiceFixture f;
        const QString id = f.albumWithSong();
        try {
            if (call == u"create blank")
                wait(f.albums.createAlbum(u"   "_s));
            else if (call == u"create long")
                wait(f.albums.createAlbum(QString(51, u'가')));
            else if (call == u"update blank")
                wait(f.albums.updateAlbum(id, QString()));
            else if (call == u"add twice")
                wait(f.albums.addSong(id, u"demo-song-1"_s));
            else if (call == u"get unknown")
                wait(f.albums.getAlbum(u"album-404"_s));
            else if (call == u"get other") {
                // Signing in with a second code switches the same client to another account, while
                // id still names the first account's album.
                wait(f.service.verifyDeviceCode(u"2468"_s));
                wait(f.albums.getAlbum(id));
            } else if (call == u"delete unknown")
                wait(f.albums.deleteAlbum(u"album-404"_s));
            else
                wait(f.albums.addSong(u"album-404"_s, u"demo-song-1"_s));
            // Leaves the test at once, so a call that wrongly succeeds cannot reach the last check
            // and pass.
            QFAIL("no failure");
        } catch (const ApiException &failure) {
            QCOMPARE(failure.statusCode, status);
            QCOMPARE(failure.code, code);
            // Ties the message to the type and code without spelling the text out again.
            QCOMPARE(failure.message, ApiException::_userMessage(failure.type, code));
        }
        // A name of 50 characters is taken.
        QCOMPARE(wait(f.albums.createAlbum(QString(50, u'가'))).albumName.size(), 50);
    }

    void eachAccountHasItsOwnAlbums()
    {
        ServiceFixture f;
        f.albumWithSong();
        wait(f.service.verifyDeviceCode(u"2468"_s));
        QVERIFY(wait(f.albums.listAlbums()).isEmpty());
    }

    void objectWithoutDataIsAnApiFailure()
    {
        ServiceFixture f;
        const QString id = f.albumWithSong();
        // The three answers are queued after albumWithSong(), whose own POST to /albums would
        // otherwise use up the one meant for createAlbum(). They cover an object without data,
        // data that is null, and no body, with success statuses throughout.
        f.server.enqueue("GET", DevServer::api(u"/albums/"_s + id), DevAnswer::json(200, QJsonObject{}));
        f.server.enqueue("POST", DevServer::api(u"/albums"_s), DevAnswer::json(201, QJsonObject{{"data", QJsonValue::Null}}));
        f.server.enqueue("PUT", DevServer::api(u"/albums/"_s + id), DevAnswer::empty(200));
        // Takes a function and not a task, so that the call is both started and awaited inside the
        // try. QFAIL leaves just the lambda, so the remaining calls are still tried.
        const auto expectMissing = [](auto call) {
            try {
                wait(call());
                QFAIL("no failure");
            } catch (const ApiException &failure) {
                QCOMPARE(failure.message, u"앨범 정보를 받을 수 없습니다."_s);
                QVERIFY(failure.type == ApiExceptionType::unknown);
            }
        };
        expectMissing([&] { return f.albums.getAlbum(id); });
        expectMissing([&] { return f.albums.createAlbum(u"a"_s); });
        expectMissing([&] { return f.albums.updateAlbum(id, u"a"_s); });
    }

    // One album without its creation date fails the whole list; a missing
    // list is an empty one.
    void listReading()
    {
        ServiceFixture f;
        const QString path = DevServer::api(u"/albums"_s);
        const QJsonObject good{{"album_id", "a"}, {"album_name", "n"}, {"created_at", "2026-03-05T10:00:00Z"}};
        // The second album lacks created_at; the good one before it must not come back as a
        // partial list.
        f.server.enqueue("GET", path, DevAnswer::data(QJsonArray{good, QJsonObject{{"album_id", "b"}, {"album_name", "m"}}}));
        QVERIFY_THROWS_EXCEPTION(FormatError, wait(f.albums.listAlbums()));
        f.server.enqueue("GET", path, DevAnswer::json(200, QJsonObject{}));
        QVERIFY(wait(f.albums.listAlbums()).isEmpty());
        // The same album twice stays two entries: the list is not cleared of duplicates.
        f.server.enqueue("GET", path, DevAnswer::data(QJsonArray{good, good}));
        QCOMPARE(wait(f.albums.listAlbums()).size(), 2);
    }

    // Deleting reads no answer, whatever it holds.
    void answersWithoutUseAreNotRead()
    {
        ServiceFixture f;
        const QString id = f.albumWithSong();
        // This body is not JSON, so parsing it for a result would make the call fail. The test
        // passes when neither wait() throws.
        f.server.enqueue("DELETE", DevServer::api(u"/albums/"_s + id), DevAnswer::raw(200, "not json"));
        f.server.enqueue("POST", DevServer::api(u"/albums/"_s + id + u"/songs"_s), DevAnswer::json(201, QJsonArray{}));
        wait(f.albums.deleteAlbum(id));
        wait(f.albums.addSong(id, u"demo-song-2"_s));
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include has to follow because the
// Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestAlbumService)
#include "tst_album_service.moc"
