/*
 * Checks that AlbumNotifier keeps its list, selected album, loading flag and error text in step
 * with a loopback server. Tests put data on the server through AlbumService directly, drive the
 * notifier, and then read its state. Scripted answers are queued before the call that is to meet
 * them, and held requests are released later, which fixes the order in which answers land. Most
 * calls are run to their end with wait(); the tests of overlapping calls keep the tasks and finish
 * them after the hold is released.
 */
#include "auth_fixture.h"
#include "task_wait.h"

#include "providers/album_notifier.h"
#include "services/album/album_service.h"
#include "services/api/api_exception.h"

#include <QJsonArray>
#include <QTest>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The album state of a user signed in on the loopback server.
struct AlbumFixture : AuthFixture {
    // The members below are constructed before this body runs, so the notifier exists before the
    // sign-in. The sign-in is complete before a test makes its first call.
    AlbumFixture() { wait(service.verifyDeviceCode(u"1234"_s)); }

    // Must stay declared before the notifier, which is built on it. Members are destroyed in
    // reverse order, so the service outlives the notifier.
    AlbumService albums{api};
    AlbumNotifier notifier{albums};

    const AlbumState &state() const { return notifier.state(); }
    // An album made on the server behind the notifier's back.
    QString serverAlbum(const QString &name, const QStringList &songs = {})
    {
        // Goes through the service and not the notifier, so the notifier's list and selection know
        // nothing of this album until a test fetches it.
        const QString id = wait(albums.createAlbum(name)).albumId;
        for (const QString &song : songs)
            wait(albums.addSong(id, song));
        return id;
    }
    // Answers a pointer into the notifier's current list, or null when the id is not in it. Do not
    // keep the pointer across a call that changes the list: look the album up again, or copy the
    // item if its earlier values are needed.
    const AlbumListItem *listed(const QString &id) const
    {
        for (const AlbumListItem &album : state().albums) {
            if (album.albumId == id)
                return &album;
        }
        return nullptr;
    }
    QString songsPath(const QString &id) const { return DevServer::api(u"/albums/"_s + id + u"/songs"_s); }
};

// These three fields are enough for an answer to be read as an album. Without a valid created_at
// the fetch fails, as failedFetchKeepsTheList shows.
QJsonObject summary(const QString &id, const QString &name)
{
    return {{"album_id", id}, {"album_name", name}, {"created_at", "2026-03-05T10:00:00Z"}};
}

// Expected both when the same song is added twice and when a scripted answer carries
// SONG_ALREADY_IN_ALBUM.
const QString alreadyIn = u"이미 앨범에 추가된 곡입니다."_s;

} // namespace

// QTest runs the private slots as tests; a slot ending in _data fills the rows that the slot of
// the same name reads with QFETCH. Each test builds its own AlbumFixture, so no notifier state
// carries over to the next.
class TestAlbumNotifier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fetchesTheList()
    {
        AlbumFixture f;
        const QString older = f.serverAlbum(u"오래된 앨범"_s, {u"demo-song-2"_s});
        const QString newer = f.serverAlbum(u"새 앨범"_s);
        QList<bool> loading;
        // Connected after the setup, so it records the fetch alone. Two changes are expected,
        // {true, false}, which means that the new list has to arrive in the same change that ends
        // the loading; a separate change for it would make three.
        QObject::connect(&f.notifier, &AlbumNotifier::stateChanged, &f.notifier,
                         [&](const AlbumState &, const AlbumState &current) { loading << current.isLoading; });
        wait(f.notifier.fetchAlbums());
        QCOMPARE(loading, (QList<bool>{true, false}));
        QCOMPARE(f.state().albums.size(), 2);
        // The newest album comes first: the one made second is at index 0, the one made first at
        // index 1.
        QCOMPARE(f.state().albums.first().albumId, newer);
        QCOMPARE(f.listed(older)->songCount, 1);
        QCOMPARE(f.notifier.albums().size(), 2);
        QCOMPARE(f.notifier.albums().at(1).albumName, u"오래된 앨범"_s);
    }

    // One album without a valid creation date fails the fetch; the list stays.
    void failedFetchKeepsTheList_data()
    {
        QTest::addColumn<QJsonObject>("bad");
        QTest::newRow("no created_at") << QJsonObject{{"album_id", "b"}, {"album_name", "m"}};
        QTest::newRow("created_at not a date")
            << QJsonObject{{"album_id", "b"}, {"album_name", "m"}, {"created_at", "yesterday"}};
    }
    void failedFetchKeepsTheList()
    {
        QFETCH(QJsonObject, bad);
        AlbumFixture f;
        f.serverAlbum(u"있는 앨범"_s);
        wait(f.notifier.fetchAlbums());
        const QList<AlbumListItem> before = f.state().albums;
        // The answer pairs a good album "a" with the bad one. Keeping just the readable part would
        // leave one album named "n"; the test expects the earlier list instead, so an answer is
        // taken whole or not at all.
        f.server.enqueue("GET", DevServer::api(u"/albums"_s),
                         DevAnswer::data(QJsonArray{summary(u"a"_s, u"n"_s), bad}));
        wait(f.notifier.fetchAlbums());
        QCOMPARE(f.state().albums, before);
        QCOMPARE(f.state().errorMessage, u"앨범 목록을 불러올 수 없습니다."_s);
        QVERIFY(!f.state().isLoading);
    }

    // Put first, even in a list never fetched, with the id of the server's answer.
    void createPrependsAndAnswersTheServersId()
    {
        AlbumFixture f;
        // Nothing was fetched before, so the created album becomes the single entry. The later
        // listAlbums() call asks the server itself and confirms that the answered id is the one
        // stored there.
        const std::optional<QString> first = wait(f.notifier.createAlbum(u"첫 앨범"_s));
        QVERIFY(first);
        QCOMPARE(f.state().albums.size(), 1);
        QCOMPARE(f.state().albums.first().albumId, *first);
        QCOMPARE(wait(f.albums.listAlbums()).first().albumId, *first);

        const std::optional<QString> second = wait(f.notifier.createAlbum(u"둘째 앨범"_s));
        QCOMPARE(f.state().albums.size(), 2);
        QCOMPARE(f.state().albums.first().albumId, *second);
        QCOMPARE(f.state().albums.at(1).albumId, *first);
        QVERIFY(!f.state().isLoading);
    }

    // A list fetch that lands while the create waits does not change whose id it answers.
    void createAnswersItsOwnAlbumWhateverTheListDoes()
    {
        AlbumFixture f;
        f.serverAlbum(u"다른 앨범"_s);
        // With the POST held, the create stays suspended while the fetch runs to its end and fills
        // the list with the other album. A create that took its id from the head of the list at a
        // bad moment could answer that album's id.
        DevHold *post = f.server.holdNext("POST", DevServer::api(u"/albums"_s));
        auto create = f.notifier.createAlbum(u"새 앨범"_s);
        QTRY_VERIFY(post->hasArrived());
        wait(f.notifier.fetchAlbums());
        QCOMPARE(f.state().albums.size(), 1);
        // This id exists nowhere but in this answer, so finding it in the result and at the head
        // of the list proves that both come from the POST. One fetched album plus this one makes
        // two.
        post->release(DevAnswer::data(summary(u"from-server"_s, u"새 앨범"_s), 201));
        QCOMPARE(wait(std::move(create)), u"from-server"_s);
        QCOMPARE(f.state().albums.first().albumId, u"from-server"_s);
        QCOMPARE(f.state().albums.size(), 2);
    }

    void failedCreateAnswersNone()
    {
        AlbumFixture f;
        QCOMPARE(wait(f.notifier.createAlbum(u" "_s)), std::nullopt);
        QCOMPARE(f.state().errorMessage, u"앨범명을 입력해주세요."_s);
        QVERIFY(f.state().albums.isEmpty());
        // The status says created, but the body has neither name nor date and cannot be read as an
        // album. The create therefore fails, and its general text replaces the one about the blank
        // name.
        f.server.enqueue("POST", DevServer::api(u"/albums"_s), DevAnswer::data(QJsonObject{{"album_id", "a"}}, 201));
        QCOMPARE(wait(f.notifier.createAlbum(u"a"_s)), std::nullopt);
        QCOMPARE(f.state().errorMessage, u"앨범 생성에 실패했습니다."_s);
        QVERIFY(!f.state().isLoading);
    }

    // The server's name goes into the list; the thumbnail and the selected album stay.
    void renameTakesTheServersName()
    {
        AlbumFixture f;
        const QString id = f.serverAlbum(u"옛 이름"_s, {u"demo-song-2"_s});
        wait(f.notifier.fetchAlbums());
        wait(f.notifier.getAlbumDetail(id));
        // Copied by value on purpose: the rename changes the listed item, and a pointer or
        // reference into the list could not serve as the "before" side of the comparisons.
        const AlbumListItem before = *f.listed(id);
        QVERIFY(before.firstSongCoverUrl && !before.firstSongGenreTags.isEmpty());

        QVERIFY(wait(f.notifier.updateAlbum(id, u"  새 이름  "_s))); // the server trims
        const AlbumListItem &after = *f.listed(id);
        QCOMPARE(after.albumName, u"새 이름"_s);
        QCOMPARE(after.firstSongCoverUrl, before.firstSongCoverUrl);
        QCOMPARE(after.firstSongGenreTags, before.firstSongGenreTags);
        QCOMPARE(after.thumbnailUrl(), before.thumbnailUrl());
        QCOMPARE(after.songCount, before.songCount);
        QCOMPARE(f.state().selectedAlbum->albumName, u"옛 이름"_s);

        // A null name is refused with the same text as the blank one in failedCreateAnswersNone,
        // and the list keeps the name of the last good rename.
        QVERIFY(!wait(f.notifier.updateAlbum(id, QString())));
        QCOMPARE(f.state().errorMessage, u"앨범명을 입력해주세요."_s);
        QCOMPARE(f.listed(id)->albumName, u"새 이름"_s);
    }

    void deleteOfTheSelectedAlbumClearsIt()
    {
        AlbumFixture f;
        const QString kept = f.serverAlbum(u"남는 앨범"_s);
        const QString gone = f.serverAlbum(u"지울 앨범"_s, {u"demo-song-1"_s});
        wait(f.notifier.fetchAlbums());
        // Loading the detail is what selects the album; the delete below must then clear both the
        // list entry and this selection.
        wait(f.notifier.getAlbumDetail(gone));
        QCOMPARE(f.notifier.selectedAlbumId(), gone);

        QVERIFY(wait(f.notifier.deleteAlbum(gone)));
        QCOMPARE(f.state().selectedAlbum, std::nullopt);
        // With nothing selected the state holds an empty optional, while the accessor answers a
        // default AlbumDetail, so its callers get an object in both cases.
        QCOMPARE(f.notifier.selectedAlbum(), AlbumDetail());
        QCOMPARE(f.state().albums.size(), 1);
        QCOMPARE(f.state().albums.first().albumId, kept);

        // The album is already gone, so the second delete answers false and must not take the
        // remaining album out of the list.
        QVERIFY(!wait(f.notifier.deleteAlbum(gone)));
        QCOMPARE(f.state().errorMessage, u"앨범을 찾을 수 없습니다."_s);
        QCOMPARE(f.state().albums.size(), 1);
    }

    void detailFailureKeepsTheSelectedAlbum()
    {
        AlbumFixture f;
        const QString id = f.serverAlbum(u"앨범"_s, {u"demo-song-1"_s});
        wait(f.notifier.getAlbumDetail(id));
        QCOMPARE(f.state().selectedAlbum->songs.size(), 1);
        // The server has no such album. The selection moves on a good answer and not on the
        // request, so the earlier album stays selected while the error text tells of the failure.
        wait(f.notifier.getAlbumDetail(u"album-404"_s));
        QCOMPARE(f.notifier.selectedAlbumId(), id);
        QCOMPARE(f.state().errorMessage, u"앨범을 찾을 수 없습니다."_s);
        QVERIFY(!f.state().isLoading);
    }

    // An add refetches the album and counts one more; a remove one fewer, never below 0.
    void songCounts()
    {
        AlbumFixture f;
        const QString id = f.serverAlbum(u"앨범"_s);
        wait(f.notifier.fetchAlbums());
        QList<bool> loading;
        // Connected after the list fetch, so it records the changes of the two song calls alone;
        // the comparison below is made before the remove adds its own.
        QObject::connect(&f.notifier, &AlbumNotifier::stateChanged, &f.notifier,
                         [&](const AlbumState &, const AlbumState &current) { loading << current.isLoading; });
        QVERIFY(wait(f.notifier.addSong(id, u"demo-song-1"_s)));
        QCOMPARE(f.listed(id)->songCount, 1);
        QCOMPARE(f.state().selectedAlbum->songs.size(), 1);
        QCOMPARE(loading, (QList<bool>{true, false, false})); // only the refetch shows loading

        QVERIFY(wait(f.notifier.removeSong(id, u"demo-song-1"_s)));
        QCOMPARE(f.listed(id)->songCount, 0);
        QVERIFY(f.state().selectedAlbum->songs.isEmpty());

        // The server has a song the list does not count: the count stays 0.
        wait(f.albums.addSong(id, u"demo-song-2"_s));
        // The list still counts 0 because the song was added past the notifier. Subtracting one
        // would give -1, so the count has to stop at 0.
        QVERIFY(wait(f.notifier.removeSong(id, u"demo-song-2"_s)));
        QCOMPARE(f.listed(id)->songCount, 0);
    }

    // The list's thumbnail follows the album's first song through adds and
    // removes, as a fetch of the list would show it.
    void theListedThumbnailFollowsTheFirstSong()
    {
        AlbumFixture f;
        const QString id = f.serverAlbum(u"앨범"_s);
        wait(f.notifier.fetchAlbums());
        QCOMPARE(f.listed(id)->thumbnailUrl(), std::nullopt);
        // Reads the list through the service, which leaves the notifier's copy as it is, and
        // compares the fields that adds and removes must keep up to date. Fetching through the
        // notifier would overwrite the very values under test. Answers false if the server does
        // not list the album.
        const auto matchesTheServer = [&] {
            for (const AlbumListItem &album : wait(f.albums.listAlbums())) {
                if (album.albumId != id)
                    continue;
                const AlbumListItem *held = f.listed(id);
                return held->firstSongId == album.firstSongId && held->firstSongCoverUrl == album.firstSongCoverUrl
                    && held->firstSongGenreTags == album.firstSongGenreTags && held->songCount == album.songCount;
            }
            return false;
        };

        QVERIFY(wait(f.notifier.addSong(id, u"demo-song-2"_s)));
        QCOMPARE(f.listed(id)->firstSongId, std::optional<QString>(u"demo-song-2"_s));
        QVERIFY(f.listed(id)->thumbnailUrl().has_value());
        QVERIFY(matchesTheServer());
        // A second song goes behind the first, so the thumbnail stays with demo-song-2. Removing
        // that one moves it to demo-song-3, and removing the last song leaves no thumbnail.
        QVERIFY(wait(f.notifier.addSong(id, u"demo-song-3"_s)));
        QCOMPARE(f.listed(id)->firstSongId, std::optional<QString>(u"demo-song-2"_s));
        QVERIFY(wait(f.notifier.removeSong(id, u"demo-song-2"_s)));
        QCOMPARE(f.listed(id)->firstSongId, std::optional<QString>(u"demo-song-3"_s));
        QVERIFY(matchesTheServer());
        QVERIFY(wait(f.notifier.removeSong(id, u"demo-song-3"_s)));
        QCOMPARE(f.listed(id)->thumbnailUrl(), std::nullopt);
        QVERIFY(matchesTheServer());
    }

    // A failed post answers false with the server's text and changes no count;
    // a failed refetch after a good post still answers true.
    void songFailures()
    {
        AlbumFixture f;
        const QString id = f.serverAlbum(u"앨범"_s, {u"demo-song-1"_s});
        wait(f.notifier.fetchAlbums());
        QVERIFY(!wait(f.notifier.addSong(id, u"demo-song-1"_s)));
        QCOMPARE(f.state().errorMessage, alreadyIn);
        QCOMPARE(f.listed(id)->songCount, 1);
        QVERIFY(!wait(f.notifier.removeSong(id, u"demo-song-7"_s)));
        QCOMPARE(f.state().errorMessage, u"곡을 찾을 수 없습니다."_s);

        // Meets the refetch that follows the add, not the add itself. The song is in the album by
        // then, so the count goes from 1 to 2 and the result is true, while the error text is that
        // of the failed refetch.
        f.server.enqueue("GET", DevServer::api(u"/albums/"_s + id), DevAnswer::error(500, u"INTERNAL"_s));
        QVERIFY(wait(f.notifier.addSong(id, u"demo-song-2"_s)));
        QCOMPARE(f.listed(id)->songCount, 2);
        QCOMPARE(f.state().errorMessage, ApiException::_userMessage(ApiExceptionType::serverError, u"INTERNAL"_s));
        QVERIFY(!f.state().isLoading);
    }

    // Ten adds at once, two of them refused: each success counts on the state
    // of its own moment, so the count grows by eight, and the refusal's text stays.
    void concurrentAddsAllCount()
    {
        AlbumFixture f;
        const QString id = f.serverAlbum(u"앨범"_s);
        wait(f.notifier.fetchAlbums());
        // The answers are used in the order they were set up: eight successes first, then the two
        // held requests. Which of the ten adds is refused does not matter, as the checks look at
        // totals.
        for (int i = 0; i < 8; ++i)
            f.server.enqueue("POST", f.songsPath(id), DevAnswer::empty(201));
        DevHold *refused[] = {f.server.holdNext("POST", f.songsPath(id)), f.server.holdNext("POST", f.songsPath(id))};

        std::vector<QCoro::Task<bool>> adds;
        // The tasks start at once and are kept for their results. The songs run from demo-song-1
        // to demo-song-8, and i = 8 and i = 9 give 1 and 2 again.
        for (int i = 0; i < 10; ++i)
            adds.push_back(f.notifier.addSong(id, QStringLiteral("demo-song-%1").arg(i % 8 + 1)));
        // The refusals are released after the count has reached eight, so their text comes after
        // the successes have been counted. If the adds worked from a state read before their wait,
        // increments would overwrite each other and the count would stay below eight.
        QTRY_COMPARE(f.listed(id)->songCount, 8);
        QVERIFY(refused[0]->hasArrived() && refused[1]->hasArrived());
        for (DevHold *hold : refused)
            hold->release(DevAnswer::error(409, u"SONG_ALREADY_IN_ALBUM"_s));

        int succeeded = 0;
        for (auto &add : adds)
            succeeded += wait(std::move(add)) ? 1 : 0;
        QCOMPARE(succeeded, 8);
        QCOMPARE(f.listed(id)->songCount, 8);
        QCOMPARE(f.state().errorMessage, alreadyIn);
        QVERIFY(!f.state().isLoading);
        // One refetch for each success; a refused add asks for no detail.
        QCOMPARE(f.server.requestsTo("GET", DevServer::api(u"/albums/"_s + id)).size(), 8);
    }

    // After a reset an answer still under way changes nothing and answers as failed.
    void resetDropsAnswersUnderWay()
    {
        AlbumFixture f;
        const QString id = f.serverAlbum(u"앨범"_s);
        wait(f.notifier.fetchAlbums());
        wait(f.notifier.getAlbumDetail(id));
        DevHold *list = f.server.holdNext("GET", DevServer::api(u"/albums"_s));
        DevHold *post = f.server.holdNext("POST", DevServer::api(u"/albums"_s));
        auto fetch = f.notifier.fetchAlbums();
        auto create = f.notifier.createAlbum(u"새 앨범"_s);
        // Both requests must have reached the server before the reset. Otherwise the test would
        // not cover answers that are under way.
        QTRY_VERIFY(list->hasArrived() && post->hasArrived());

        f.notifier.reset();
        QCOMPARE(f.state(), AlbumState{});
        list->release(DevAnswer::data(QJsonArray{summary(u"old"_s, u"이전 계정"_s)}));
        post->release(DevAnswer::data(summary(u"new"_s, u"새 앨범"_s), 201));
        wait(std::move(fetch));
        // The POST was answered with a good album, yet the create answers none, because the reset
        // came in between. Both tasks are finished before the state is compared, so a late write
        // would show.
        QCOMPARE(wait(std::move(create)), std::nullopt);
        QCOMPARE(f.state(), AlbumState{});
    }

    // A notifier gone while its call waits is not touched when the answer comes.
    void notifierGoneWhileWaiting()
    {
        AlbumFixture f;
        // A notifier of its own, apart from the fixture's, so that the test can destroy it while
        // the service it uses lives on.
        auto notifier = std::make_unique<AlbumNotifier>(f.albums);
        DevHold *list = f.server.holdNext("GET", DevServer::api(u"/albums"_s));
        auto fetch = notifier->fetchAlbums();
        QTRY_VERIFY(list->hasArrived());
        // Destroys the notifier: this is the reset of unique_ptr, not AlbumNotifier::reset(). The
        // task in "fetch" belongs to the test and outlives it.
        notifier.reset();
        list->release(DevAnswer::data(QJsonArray{}));
        // The coroutine resumes with its notifier gone and still has to run to its end.
        wait(std::move(fetch));
    }
};

// Provides a main with a QCoreApplication, whose event loop the network calls need, without a GUI.
// The moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAlbumNotifier)
#include "tst_album_notifier.moc"
