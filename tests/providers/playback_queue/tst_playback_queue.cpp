/*
 * Drives the playback queue engine through a fixture that pairs it with a scripted server, a fake
 * player and a virtual clock, and checks what comes out on all three sides. A test caches a queue,
 * starts the engine, waits with settle() until a condition holds, and then compares the server's
 * recorded requests, the player's recorded calls and the published state. Scripted answers and
 * holds have to be in place before the step that sends the matching request. Conditions often ask
 * only for a minimum, so idle() follows to let surplus requests or calls show up before exact
 * comparisons. Many tests clear the recordings before the step they examine, which makes later
 * counts start at zero.
 */
#include "log_capture.h"
#include "playback_fixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Full paths, as the server's own functions take them here. The fixture's requestCount() is given
// the part without the API prefix instead, such as "/playlist/next", so the two forms must not be
// swapped.
const QString playLogsPath = DevServer::api(u"/play-logs"_s);
const QString similarPath = DevServer::api(u"/playlist/next"_s);

QString streamPath(const QString &songId)
{
    return DevServer::api(u"/songs/%1/stream"_s.arg(songId));
}

QStringList idsOf(const QList<Song> &songs)
{
    QStringList ids;
    for (const Song &song : songs)
        ids << song.id;
    return ids;
}

// The range is half open: numbered(1, 4) gives s1, s2 and s3, and equal bounds give an empty list.
// The ids match those of testSongs(), so the result can stand for a slice of a queue.
QStringList numbered(int from, int to)
{
    QStringList ids;
    for (int i = from; i < to; ++i)
        ids << u"s"_s + QString::number(i);
    return ids;
}

// The songs whose stream address the server was asked for, in arrival order.
QStringList streamRequests(const PlaybackFixture &f)
{
    const QString prefix = DevServer::api(u"/songs/"_s);
    QStringList ids;
    for (const DevRequest &request : f.server.requests()) {
        // Both ends of the path are checked because a song's detail request, "/songs/s0", shares
        // the prefix and must not count as a stream request. Counted from the back, "stream" is
        // section -1 and the song's id section -2, so ".../songs/s1/stream" gives "s1".
        if (request.method == "GET" && request.path.startsWith(prefix) && request.path.endsWith(u"/stream"_s))
            ids << request.path.section(u'/', -2, -2);
    }
    return ids;
}

// The play logs the server received, as "action:song".
QStringList playLogs(const PlaybackFixture &f)
{
    QStringList logs;
    for (const DevRequest &request : f.server.requestsTo("POST", playLogsPath)) {
        const QJsonObject body = request.json().toObject();
        // Error logs are in the list as well, as "error:" entries, so a size taken from it counts
        // every action. A request counts once it is received, whatever the server answered.
        logs << body.value(u"play_action"_s).toString() + u':' + body.value(u"song_id"_s).toString();
    }
    return logs;
}

// The same, sorted: logs sent together go out on connections of their own,
// so their order at the server is not fixed.
QStringList sortedPlayLogs(const PlaybackFixture &f)
{
    QStringList logs = playLogs(f);
    // Sorting puts "complete:" before "play:" whatever the songs are, so an expected list is
    // written with the finished song first, as in complete:s0, play:s1.
    logs.sort();
    return logs;
}

// The error messages of the posted error logs, in arrival order.
QStringList errorLogs(const PlaybackFixture &f)
{
    QStringList messages;
    for (const DevRequest &request : f.server.requestsTo("POST", playLogsPath)) {
        const QJsonObject body = request.json().toObject();
        // The message sits one level down, in play_context. Repeats are kept, so a log that is
        // sent a second time appears twice.
        if (body.value(u"play_action"_s).toString() == u"error"_s)
            messages << body.value(u"play_context"_s).toObject().value(u"error_message"_s).toString();
    }
    return messages;
}

// The player records a call as its name, a colon and the arguments. The whole part before the
// first colon must be equal, so a name that merely begins the same does not match, and the entries
// come back with their arguments for exact comparison.
QStringList callsOf(const FakeAudioPlayer &player, const QString &name)
{
    QStringList found;
    for (const QString &call : player.calls) {
        if (call.section(u':', 0, 0) == name)
            found << call;
    }
    return found;
}

// Builds the entries that callsOf() returns for "addSource" when the songs are added in this order
// with their usual addresses, so one comparison covers number, order and address.
QStringList addSourceCalls(const QStringList &ids)
{
    QStringList calls;
    for (const QString &id : ids)
        calls << u"addSource:"_s + PlaybackFixture::streamUrl(id).toString();
    return calls;
}

// The address is free to choose: a test can pass one that differs from streamUrl() and so
// recognise a late answer if it ever reaches the player.
DevAnswer streamAnswer(const QString &url)
{
    return DevAnswer::data(QJsonObject{{u"stream_url"_s, url}, {u"expires_in"_s, 300}});
}

// An empty id list gives a valid answer with no songs. Tests use it where a request for similar
// songs is expected but the queue must stay as it is.
DevAnswer songsAnswer(const QStringList &ids)
{
    QJsonArray songs;
    for (const QString &id : ids)
        songs.append(QJsonObject{{u"song_id"_s, id}, {u"song_title"_s, u"Song "_s + id}});
    return DevAnswer::data(QJsonObject{{u"songs"_s, songs}, {u"total"_s, int(songs.size())}});
}

// The cached song plays, its play log has arrived and at least `preloads`
// children were added behind it.
bool started(PlaybackFixture &f, int preloads)
{
    // The number of preloads is a lower bound, so this alone cannot show that too many were added;
    // callers that care go on with idle() and an exact comparison. Waiting for the play log keeps
    // the start's own log from arriving after a test has cleared the server's requests.
    return f.settle([&] {
        return f.state().isPlaying && !f.state().isLoadingStream && !playLogs(f).isEmpty()
            && callsOf(f.player, u"addSource"_s).size() >= preloads;
    });
}

QString currentId(const PlaybackFixture &f)
{
    // Gives an empty string when no song is current, so it can be polled inside a settle()
    // condition at any moment.
    const auto song = f.state().currentSong();
    return song ? song->id : QString();
}

} // namespace

// Qt Test runs each private slot as a test. A slot with the suffix _data fills a table first, and
// its test then runs once for each row; the types named in addColumn() and QFETCH() must be the
// same. Every test builds a fixture of its own, so no row sees the queue, requests or clock of
// another.
class TestPlaybackQueue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // --- preloading -------------------------------------------------------

    void preloadAfterTheStart_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("preloaded");

        QTest::newRow("three songs: the two behind the first") << 3 << numbered(1, 3);
        // numbered(1, 6) is s1 to s5, while the queue goes on to s9: here the limit ends the
        // preload and not the end of the queue, as it does in the row above.
        QTest::newRow("ten songs: five ahead, no more") << 10 << numbered(1, 6);
    }

    void preloadAfterTheStart()
    {
        QFETCH(int, count);
        QFETCH(QStringList, preloaded);
        PlaybackFixture f;
        f.cacheQueue(testSongs(count), 0);
        f.start();
        QVERIFY(started(f, int(preloaded.size())));
        // started() is content with the minimum, so the sixth song of the long queue would only be
        // noticed after things have come to rest.
        f.idle();

        // The played song's own request comes first, and the preloads follow in queue order.
        QCOMPARE(streamRequests(f), QStringList{u"s0"_s} + preloaded);
        QCOMPARE(callsOf(f.player, u"addSource"_s), addSourceCalls(preloaded));
        // One more than the preloads: the played song is a source too, but it came with the
        // start's list and not through addSource.
        QCOMPARE(f.player.sources().size(), preloaded.size() + 1);

        // The addresses are fetched anew 2700 s after the preload, not before.
        f.server.clearRequests();
        // The two steps add up to exactly 2700 s. Stopping one second short pins the lower side of
        // the limit, and the last second pins the upper side.
        f.clock.advance(2699s);
        f.idle();
        QCOMPARE(streamRequests(f), QStringList());
        f.clock.advance(1s);
        QVERIFY(f.settle([&] { return streamRequests(f).size() == preloaded.size(); }));
        QCOMPARE(streamRequests(f), preloaded);
    }

    // A skip while a preload fetch waits: the answer belongs to the earlier
    // song and must not become a child of the new one's source.
    void preloadAnswerAfterASkipAddsNothing()
    {
        PlaybackFixture f;
        f.cacheQueue(testSongs(4), 0);
        // The hold has to be set before the start, because the preload asks for s1 as soon as s0
        // is under way.
        DevHold *held = f.server.holdNext("GET", streamPath(u"s1"_s));
        auto &engine = f.start();
        QVERIFY(f.settle([&] { return f.state().isPlaying && held->hasArrived(); }));

        wait(engine.nextSong());
        // The hold caught one request only. The skip asks for the address of s1 again and gets a
        // normal answer, so the new song starts while the old request still waits.
        QVERIFY(started(f, 2));
        QCOMPARE(currentId(f), u"s1"_s);

        // An address unlike the usual one for s1 would stand out in both lists below if the late
        // answer were used.
        held->release(streamAnswer(u"http://media.test/stale-s1"_s));
        f.idle();
        // s1 is missing here because it is now the first entry of the new list; only the songs
        // behind it are added as children.
        QCOMPARE(callsOf(f.player, u"addSource"_s), addSourceCalls({u"s2"_s, u"s3"_s}));
        const QList<QUrl> sources{PlaybackFixture::streamUrl(u"s1"_s), PlaybackFixture::streamUrl(u"s2"_s),
                                  PlaybackFixture::streamUrl(u"s3"_s)};
        QCOMPARE(f.player.sources(), sources);
    }

    // The player moves on while the start's preload still waits for an
    // address: the preload of the move and the late answer must not both add
    // that song, or it plays twice and the queue position runs backwards.
    void preloadsOfTheStartAndOfAnAdvanceAddEachSongOnce()
    {
        PlaybackFixture f;
        f.cacheQueue(testSongs(6), 0);
        DevHold *held = f.server.holdNext("GET", streamPath(u"s2"_s));
        f.start();
        QVERIFY(f.settle([&] { return f.state().isPlaying && held->hasArrived(); }));
        // These are s0 and s1. The preload waits at s2, so nothing behind that song is added in
        // the meantime.
        QCOMPARE(f.player.sources().size(), 2);

        f.player.finishCurrent();
        // The move to s1 starts a preload of its own, which asks for s2 again, gets an answer and
        // adds s2 to s5. With s0 and s1 already there, that makes six.
        QVERIFY(f.settle([&] { return f.state().songIndex == 1 && f.player.sources().size() == 6; }));
        // The late answer carries the same address as the child that is already there, so using it
        // would show as a seventh source.
        held->release(streamAnswer(PlaybackFixture::streamUrl(u"s2"_s).toString()));
        f.idle();

        QList<QUrl> children;
        for (const QString &id : numbered(0, 6))
            children << PlaybackFixture::streamUrl(id);
        QCOMPARE(f.player.sources(), children);
        // Playing on to the end checks that the player's children and the queue still agree: each
        // finished song must raise the position by exactly one, from 2 to 5.
        for (int next = 2; next < 6; ++next) {
            f.player.finishCurrent();
            QVERIFY2(f.settle([&] { return f.state().songIndex == next; }), qPrintable(QString::number(next)));
        }
    }

    // Two refresh periods; while paused the first does nothing and arms no
    // second one.
    void preloadRefresh_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QStringList>("refetched");
        QTest::addColumn<QStringList>("removed");

        // The children are removed from the back, 3 then 2 then 1, since removing a lower one
        // first would shift the indexes of those behind it. Index 0 is the playing song and is
        // never touched.
        QTest::newRow("playing: the children behind the current one are fetched again")
            << false << numbered(1, 4) << QStringList{u"removeSource:3"_s, u"removeSource:2"_s, u"removeSource:1"_s};
        QTest::newRow("paused: nothing, and no later refresh") << true << QStringList() << QStringList();
    }

    void preloadRefresh()
    {
        QFETCH(bool, paused);
        QFETCH(QStringList, refetched);
        QFETCH(QStringList, removed);
        PlaybackFixture f;
        f.cacheQueue(testSongs(4), 0);
        auto &engine = f.start();
        // Pausing comes only after all three children are added, so the paused row tests a refresh
        // that meets a paused player and not a preload that was cut short.
        QVERIFY(started(f, 3));
        if (paused)
            engine.pause();
        f.idle();

        // The second round is what tells whether a refresh arms the next one: the playing row must
        // repeat the whole exchange, and the paused row must stay silent again.
        for (int period = 1; period <= 2; ++period) {
            f.server.clearRequests();
            f.player.calls.clear();
            f.clock.advance(2700s);
            // In the paused row the expected size is zero and this holds at once. There the idle()
            // after it does the work, giving an unwanted refresh the time to appear.
            QVERIFY(f.settle([&] { return callsOf(f.player, u"addSource"_s).size() >= refetched.size(); }));
            f.idle();
            QCOMPARE(callsOf(f.player, u"removeSource"_s), removed);
            QCOMPARE(streamRequests(f), refetched);
            QCOMPARE(callsOf(f.player, u"addSource"_s), addSourceCalls(refetched));
            // Four in both rows: the playing song and three children, either replaced by new ones
            // or left alone.
            QCOMPARE(f.player.sources().size(), 4);
        }
    }

    // --- similar songs --------------------------------------------------------

    void similarSongsAtTheLastSong()
    {
        PlaybackFixture f;
        f.cacheQueue(testSongs(3), 2);
        // Two of the answer's songs are queued already.
        f.server.enqueue("POST", similarPath, songsAnswer({u"s1"_s, u"x1"_s, u"s2"_s, u"x2"_s}));
        f.start();
        // Three songs were queued and the answer has four. s1 and s2 are dropped as duplicates,
        // which leaves x1 and x2 and a length of five.
        QVERIFY(f.settle([&] { return f.state().isPlaying && f.state().playlist.size() == 5; }));

        const auto asked = f.server.requestsTo("POST", similarPath);
        QCOMPARE(asked.size(), 1);
        const QJsonObject body = asked.first().json().toObject();
        // The request names the whole queue in its order, the current song included, and not just
        // the songs still to come.
        QCOMPARE(body.value(u"exclude_song_ids"_s).toArray(), QJsonArray({u"s0"_s, u"s1"_s, u"s2"_s}));
        QCOMPARE(body.value(u"current_song_id"_s).toString(), u"s2"_s);
        QCOMPARE(idsOf(f.state().playlist), (QStringList{u"s0"_s, u"s1"_s, u"s2"_s, u"x1"_s, u"x2"_s}));
        // Appending must not move the position: the song that was playing keeps index 2.
        QCOMPARE(f.state().songIndex, 2);
    }

    // Songs appended while the last queued song plays are preloaded at once:
    // the player's list goes on into them, so the move to the next one is
    // the gapless change of child, not a new list.
    void extensionStaysGapless_data()
    {
        QTest::addColumn<bool>("similar");
        QTest::newRow("similar songs at the last song") << true;
        QTest::newRow("the user's songs after the last one") << false;
    }

    void extensionStaysGapless()
    {
        QFETCH(bool, similar);
        PlaybackFixture f;
        const QString appended = similar ? u"x1"_s : u"u1"_s;
        // With similar songs, the second song is the last: they are asked
        // for when the player moves on to it. Otherwise the only song is the
        // last, and nothing similar comes.
        f.cacheQueue(testSongs(similar ? 2 : 1), 0);
        // The empty answer matters in the user's row: without it the server would send its default
        // songs, and the appended song would not be the next one.
        f.server.enqueue("POST", similarPath, songsAnswer(similar ? QStringList{appended} : QStringList()));
        auto &engine = f.start();
        QVERIFY(started(f, similar ? 1 : 0));
        if (similar)
            f.player.finishCurrent();
        QVERIFY(f.settle([&] { return f.requestCount("POST", u"/playlist/next"_s) == 1; }));
        // requestCount() only tells that the question has arrived. The round trip lets the empty
        // answer come back before the user's song is added, so the two extensions do not mix.
        if (!similar) {
            f.roundTrip();
            engine.addSongsToPlaylist({testSong(appended)});
        }

        QVERIFY(f.settle([&] { return f.player.sources().contains(PlaybackFixture::streamUrl(appended)); }));
        // Counts the whole list: s0, s1 and x1 with similar songs, or s0 and u1 with the user's
        // song.
        QCOMPARE(f.player.sources().size(), similar ? 3 : 2);
        // The start itself set a list. Clearing the calls here means that any setSources seen
        // below was caused by the move to the appended song.
        f.player.calls.clear();
        f.player.finishCurrent();
        QVERIFY(f.settle([&] { return currentId(f) == appended; }));

        QCOMPARE(callsOf(f.player, u"setSources"_s), QStringList());
        // The player's index counts on through the same list, as played children stay in it. A new
        // list would have begun at 0 again.
        QCOMPARE(f.player.currentIndex(), std::optional<int>(similar ? 2 : 1));
        QVERIFY(f.state().isPlaying);
    }

    void similarSongLimits_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("repeatToggles"); // 1: all, 2: one
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("lastId");

        // The demo server answers eight songs, none of them queued.
        QTest::newRow("99 songs: one appended") << 99 << 0 << 1 << 100 << u"demo-song-1"_s;
        // The row before this one has room for a single song, 99 + 1 = 100, so seven of the eight
        // answered songs are left out. Here the queue is at the limit already and the request
        // itself must not be sent.
        QTest::newRow("100 songs: not asked") << 100 << 0 << 0 << 100 << u"s99"_s;
        QTest::newRow("repeat all: not asked") << 3 << 1 << 0 << 3 << u"s2"_s;
        QTest::newRow("repeat one: not asked") << 3 << 2 << 0 << 3 << u"s2"_s;
    }

    void similarSongLimits()
    {
        QFETCH(int, count);
        QFETCH(int, repeatToggles);
        QFETCH(int, requests);
        QFETCH(int, length);
        QFETCH(QString, lastId);
        PlaybackFixture f;
        // The last song is the starting point in all rows, so the position alone would call for
        // similar songs, and only the length or the repeat mode can prevent it.
        f.cacheQueue(testSongs(count), count - 1);
        auto &engine = f.start();
        // The start waits for its stream address: the mode is set before it
        // gets to the similar songs.
        for (int i = 0; i < repeatToggles; ++i)
            engine.toggleRepeat();
        QVERIFY(f.settle([&] {
            return f.state().isPlaying && f.requestCount("POST", u"/playlist/next"_s) >= requests
                && f.state().playlist.last().id == lastId;
        }));
        // In the rows that expect no request the condition above holds as soon as the song plays.
        // A request that should not be sent gets its chance here.
        f.idle();

        QCOMPARE(f.requestCount("POST", u"/playlist/next"_s), requests);
        QCOMPARE(f.state().playlist.size(), length);
        QCOMPARE(f.state().playlist.last().id, lastId);
    }

    // --- trimming ---------------------------------------------------------------

    void nextSongTrimsLongQueues_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("firstId");
        QTest::addColumn<int>("newIndex");
        QTest::addColumn<int>("length");

        // The move goes to s58, and ten songs before it are kept, so the queue begins at s48. The
        // new song then has index 58 - 48 = 10, and 70 - 48 = 22 songs remain.
        QTest::newRow("at 57: ten kept before the new song") << 57 << u"s48"_s << 10 << 22;
        QTest::newRow("at 49: the move to 50 trims") << 49 << u"s40"_s << 10 << 30;
        // Together with the row before, this pins the limit on the new position: 50 trims, to 70 -
        // 40 = 30 songs, and 49 does not.
        QTest::newRow("at 48: the move to 49 keeps all") << 48 << u"s0"_s << 49 << 70;
    }

    void nextSongTrimsLongQueues()
    {
        QFETCH(int, index);
        QFETCH(QString, firstId);
        QFETCH(int, newIndex);
        QFETCH(int, length);
        PlaybackFixture f;
        f.cacheQueue(testSongs(70), index);
        auto &engine = f.start();
        QVERIFY(started(f, PlaybackNotifier::maxPreloaded));
        f.idle();

        QList<PlaybackState> published;
        // Serves as the connection's context. It is declared after the list and so destroyed
        // before it, which ends the connection while the list still exists. The lambda copies the
        // state at each signal, so states that are soon replaced can still be examined.
        QObject recording;
        connect(&engine, &PlaybackNotifier::stateChanged, &recording, [&] { published << f.state(); });
        wait(engine.nextSong());
        const QString nextId = u"s"_s + QString::number(index + 1);
        QVERIFY(f.settle([&] { return f.state().isPlaying && currentId(f) == nextId; }));

        // The queue is already the trimmed one when the new song's start
        // begins loading.
        const auto loading = std::find_if(published.cbegin(), published.cend(),
                                          [](const PlaybackState &state) { return state.isLoadingStream; });
        // A failed QVERIFY leaves the test, so the iterator is not dereferenced below when no
        // loading state was published.
        QVERIFY(loading != published.cend());
        // The same values must hold at the first loading state and at the end. A trim that came
        // later would show the old length and index in the first of the two.
        for (const PlaybackState &state : {*loading, f.state()}) {
            QCOMPARE(state.playlist.size(), length);
            QCOMPARE(state.playlist.first().id, firstId);
            QCOMPARE(state.songIndex, newIndex);
            QCOMPARE(state.currentSong()->id, nextId);
        }
    }

    // --- lyrics -------------------------------------------------------------------

    void fetchLyrics_data()
    {
        // Null and empty strings differ in this table: a null QString() stands for a value that is
        // absent, and the test turns it into a missing key or an empty optional.
        QTest::addColumn<QJsonObject>("songExtra");
        QTest::addColumn<int>("status"); // of the scripted detail answer; 0: none scripted
        QTest::addColumn<QString>("answerLyrics"); // null: the answer has none
        QTest::addColumn<QString>("lyrics");       // null: none stored
        QTest::addColumn<QString>("error");        // null: none
        QTest::addColumn<int>("requests");         // after the first call
        QTest::addColumn<int>("requestsAfterSecond");

        const QString text = u"첫 줄\n둘째 줄"_s;
        QTest::newRow("stores the lyrics") << QJsonObject() << 200 << text << text << QString() << 1 << 1;
        QTest::newRow("none in the answer: not asked again")
            << QJsonObject() << 200 << QString() << QString() << QString() << 1 << 1;
        QTest::newRow("has_lyrics false: not asked")
            << QJsonObject{{u"has_lyrics"_s, false}} << 0 << QString() << QString() << QString() << 0 << 0;
        // Only a failure leaves the question open, so the second call sends another request. An
        // answer without lyrics, as two rows above, settles it.
        QTest::newRow("failure: the error text, asked again later")
            << QJsonObject() << 500 << QString() << QString() << u"가사를 불러올 수 없습니다."_s << 1 << 2;
    }

    void fetchLyrics()
    {
        QFETCH(QJsonObject, songExtra);
        QFETCH(int, status);
        QFETCH(QString, answerLyrics);
        QFETCH(QString, lyrics);
        QFETCH(QString, error);
        QFETCH(int, requests);
        QFETCH(int, requestsAfterSecond);
        PlaybackFixture f;
        // The second song keeps s0 from being the last of the queue, so the start does not ask for
        // similar songs while lyrics are tested.
        f.cacheQueue({testSong(u"s0"_s, songExtra), testSong(u"s1"_s)}, 0);
        QJsonObject detail{{u"song_id"_s, u"s0"_s}, {u"song_title"_s, u"Song s0"_s}};
        // The key is left out altogether when there are no lyrics, which is not the same as
        // sending an empty text.
        if (!answerLyrics.isNull())
            detail.insert(u"lyrics"_s, answerLyrics);
        if (status == 200)
            f.server.enqueue("GET", DevServer::api(u"/songs/s0"_s), DevAnswer::data(detail));
        else if (status != 0)
            f.server.enqueue("GET", DevServer::api(u"/songs/s0"_s), DevAnswer::error(status, u"INTERNAL_SERVER_ERROR"_s));
        auto &engine = f.start();
        QVERIFY(started(f, 1));
        // Signals that still belong to the start must be over before the spy is attached, or the
        // check for no published state would count them.
        f.idle();

        QSignalSpy published(&engine, &PlaybackNotifier::stateChanged);
        wait(engine.fetchLyrics());
        QCOMPARE(f.requestCount("GET", u"/songs/s0"_s), requests);
        if (requests == 0)
            QCOMPARE(published.count(), 0);
        const Song song = f.state().playlist.first();
        // Presence is compared on its own because value_or() below gives the same result for
        // missing lyrics and for empty ones.
        QCOMPARE(song.lyrics.has_value(), !lyrics.isNull());
        QCOMPARE(song.lyrics.value_or(QString()), lyrics);
        QCOMPARE(f.state().lyricsError.has_value(), !error.isNull());
        QCOMPARE(f.state().lyricsError.value_or(QString()), error);
        QVERIFY(!f.state().isLoadingLyrics);

        // The second call meets whatever the first one left behind: stored lyrics, a known absence
        // or a failure. The count covers both calls together.
        wait(engine.fetchLyrics());
        QCOMPARE(f.requestCount("GET", u"/songs/s0"_s), requestsAfterSecond);
    }

    // A song asked for lyrics comes back in a new queue as a new copy,
    // without them: they are asked for again.
    void lyricsAreAskedAgainInANewQueue_data()
    {
        QTest::addColumn<bool>("stopFirst"); // stopped, then the server queue

        QTest::newRow("a chosen list") << false;
        QTest::newRow("stopped, then the server queue") << true;
    }

    void lyricsAreAskedAgainInANewQueue()
    {
        QFETCH(bool, stopFirst);
        PlaybackFixture f;
        f.cacheQueue(testSongs(2), 0);
        const QString detailPath = DevServer::api(u"/songs/s0"_s);
        // The first answer has no lyrics, which for the same queue would settle the matter. Only
        // the new copy of s0 makes another request legitimate.
        const QJsonObject detail{{u"song_id"_s, u"s0"_s}, {u"song_title"_s, u"Song s0"_s}};
        f.server.enqueue("GET", detailPath, DevAnswer::data(detail));
        auto &engine = f.start();
        QVERIFY(started(f, 1));
        f.idle();
        wait(engine.fetchLyrics());
        QCOMPARE(f.requestCount("GET", u"/songs/s0"_s), 1);

        // The new queue begins with the same id as the old one, so an engine that remembered asked
        // songs by id alone would not ask again.
        const QList<Song> songs{testSong(u"s0"_s), testSong(u"x1"_s)};
        if (stopFirst) {
            wait(engine.stopPlayback());
            f.server.enqueue("GET", DevServer::api(u"/playlist"_s), songsAnswer(idsOf(songs)));
            wait(engine.startAutoPlay());
        } else {
            wait(engine.replacePlaylistAndPlay(songs));
        }
        QVERIFY(f.settle([&] { return f.state().isPlaying && !f.state().isLoadingStream && currentId(f) == u"s0"_s; }));

        QJsonObject withLyrics = detail;
        withLyrics.insert(u"lyrics"_s, u"새 가사"_s);
        f.server.enqueue("GET", detailPath, DevAnswer::data(withLyrics));
        wait(engine.fetchLyrics());
        // One request for each queue.
        QCOMPARE(f.requestCount("GET", u"/songs/s0"_s), 2);
        QCOMPARE(f.state().currentSong()->lyrics, std::optional<QString>(u"새 가사"_s));
    }

    void lyricsOfASongNoLongerCurrentAreDropped()
    {
        PlaybackFixture f;
        f.cacheQueue(testSongs(2), 0);
        DevHold *held = f.server.holdNext("GET", DevServer::api(u"/songs/s0"_s));
        auto &engine = f.start();
        QVERIFY(started(f, 1));

        // The task is kept and not waited for, because its answer is held and it cannot finish
        // until the test releases it.
        QCoro::Task<> fetching = engine.fetchLyrics();
        QVERIFY(f.settle([&] { return held->hasArrived(); }));
        QVERIFY(f.state().isLoadingLyrics);
        wait(engine.nextSong());
        QVERIFY(f.settle([&] { return f.state().isPlaying && currentId(f) == u"s1"_s; }));

        held->release(DevAnswer::data(
            QJsonObject{{u"song_id"_s, u"s0"_s}, {u"song_title"_s, u"Song s0"_s}, {u"lyrics"_s, u"늦은 가사"_s}}));
        // Finishing the task here makes sure that the late answer has been dealt with before the
        // state is examined; otherwise the checks could pass merely by being early.
        wait(std::move(fetching));
        // Looks at every song, so the late text may be stored neither on s0, which it belongs to,
        // nor on s1, which is current now.
        for (const Song &song : f.state().playlist)
            QVERIFY2(!song.lyrics, qPrintable(song.id));
        QVERIFY(!f.state().isLoadingLyrics);
        QCOMPARE(currentId(f), u"s1"_s);

        // Back on the song, the dropped lyrics are asked for again.
        wait(engine.prevSong());
        QVERIFY(f.settle([&] { return f.state().isPlaying && !f.state().isLoadingStream && currentId(f) == u"s0"_s; }));
        f.server.enqueue("GET", DevServer::api(u"/songs/s0"_s),
                         DevAnswer::data(QJsonObject{{u"song_id"_s, u"s0"_s}, {u"song_title"_s, u"Song s0"_s},
                                                     {u"lyrics"_s, u"가사"_s}}));
        wait(engine.fetchLyrics());
        // The held request and the new one. The dropped answer must not have marked the song as
        // done.
        QCOMPARE(f.requestCount("GET", u"/songs/s0"_s), 2);
        QCOMPARE(f.state().currentSong()->lyrics, std::optional<QString>(u"가사"_s));
    }

    // A failed fetch's error is its song's: the next song shows none, also
    // when its own fetch is skipped, and a failure that comes after the
    // change is not shown on the next song.
    void aLyricsErrorStaysWithItsSong_data()
    {
        QTest::addColumn<QJsonObject>("nextExtra");
        QTest::addColumn<bool>("lateFailure");

        // The first two rows reach a skipped fetch in different ways: one song is known to have no
        // lyrics, the other brings its lyrics along. In both, no request is there to clear the
        // earlier error.
        QTest::newRow("next song without lyrics") << QJsonObject{{u"has_lyrics"_s, false}} << false;
        QTest::newRow("next song's lyrics known") << QJsonObject{{u"lyrics"_s, u"가사"_s}} << false;
        QTest::newRow("failure after the change") << QJsonObject{{u"has_lyrics"_s, false}} << true;
    }

    void aLyricsErrorStaysWithItsSong()
    {
        QFETCH(QJsonObject, nextExtra);
        QFETCH(bool, lateFailure);
        PlaybackFixture f;
        f.cacheQueue({testSong(u"s0"_s), testSong(u"s1"_s, nextExtra)}, 0);
        const QString detailPath = DevServer::api(u"/songs/s0"_s);
        const DevAnswer failure = DevAnswer::error(500, u"INTERNAL_SERVER_ERROR"_s);
        DevHold *held = nullptr;
        // A late failure needs a hold, so that the song can change while the request is open.
        // Otherwise the failure is queued and comes back at once.
        if (lateFailure)
            held = f.server.holdNext("GET", detailPath);
        else
            f.server.enqueue("GET", detailPath, failure);
        auto &engine = f.start();
        QVERIFY(started(f, 1));
        f.idle();

        QCoro::Task<> fetching = engine.fetchLyrics();
        if (lateFailure) {
            QVERIFY(f.settle([&] { return held->hasArrived(); }));
        } else {
            wait(std::move(fetching));
            QCOMPARE(f.state().lyricsError, std::optional<QString>(u"가사를 불러올 수 없습니다."_s));
        }
        wait(engine.nextSong());
        QVERIFY(f.settle([&] { return f.state().isPlaying && currentId(f) == u"s1"_s; }));
        // In this row the error arrives when s1 is already current. The task is finished before
        // the check, so an error that was wrongly shown would be visible by then.
        if (lateFailure) {
            held->release(failure);
            wait(std::move(fetching));
        }
        QCOMPARE(f.state().lyricsError, std::optional<QString>());

        // A skipped fetch must neither send a request nor bring the old error back, nor leave the
        // loading flag set.
        wait(engine.fetchLyrics());
        QCOMPARE(f.requestCount("GET", u"/songs/s1"_s), 0);
        QCOMPARE(f.state().lyricsError, std::optional<QString>());
        QVERIFY(!f.state().isLoadingLyrics);
    }

    // --- player events ----------------------------------------------------------------

    // A full queue goes on from its first song after its last: the first
    // songs follow the last child, so the wrap is a hand-over like any other,
    // the second time round too.
    void fullQueueWrapsByHandOver()
    {
        PlaybackFixture f;
        const int length = PlaybackNotifier::maxQueueLength;
        // Starting on the last song of a full queue puts the wrap directly ahead, with nothing but
        // songs from the front to preload.
        f.cacheQueue(testSongs(length), length - 1);
        f.start();
        QVERIFY(started(f, PlaybackNotifier::maxPreloaded));
        f.idle();
        QList<QUrl> ahead;
        for (int i = 0; i < PlaybackNotifier::maxPreloaded; ++i)
            ahead << PlaybackFixture::streamUrl(u"s%1"_s.arg(i));
        // The first source is the playing last song itself. Behind it come s0, s1 and so on, as
        // many as the preload limit allows.
        QCOMPARE(f.player.sources().mid(1), ahead);
        f.player.calls.clear();

        for (int wrap = 0; wrap < 2; ++wrap) {
            f.server.clearRequests();
            f.player.finishCurrent();
            // The hand-over sends two logs, one for the finished last song and one for s0. The
            // requests were cleared just before, so two is the full count.
            QVERIFY(f.settle([&] { return f.state().songIndex == 0 && playLogs(f).size() == 2; }));
            f.idle();
            QCOMPARE(sortedPlayLogs(f), (QStringList{u"complete:s%1"_s.arg(length - 1), u"play:s0"_s}));
            // With s0 playing, the preload window has moved on by one song, so its last entry is
            // now the song whose number equals the limit.
            QCOMPARE(f.player.sources().last(), PlaybackFixture::streamUrl(u"s%1"_s.arg(PlaybackNotifier::maxPreloaded)));
            // Once round the queue to its last song again.
            for (int song = 0; wrap == 0 && song < length - 1; ++song) {
                // Runs only after the first wrap. It takes length - 1 hand-overs to get from index
                // 0 back to the last song, where the second wrap can begin.
                f.player.finishCurrent();
                QVERIFY(f.settle([&] { return f.state().songIndex == song + 1; }));
                f.idle();
            }
        }
        // The calls were cleared once, before the first wrap, so this covers both wraps and the
        // whole round between them.
        QCOMPARE(callsOf(f.player, u"setSources"_s), QStringList());
        QCOMPARE(f.state().playlist.size(), length);
        QVERIFY(f.state().isPlaying);
    }

    void gaplessAdvanceMovesToTheRecordedPosition()
    {
        PlaybackFixture f;
        f.cacheQueue(testSongs(3), 0);
        f.start();
        QVERIFY(started(f, 2));
        f.idle();
        f.server.clearRequests();
        f.player.calls.clear();

        f.player.finishCurrent();
        QVERIFY(f.settle([&] { return f.state().songIndex == 1 && playLogs(f).size() == 2; }));
        f.idle();

        QCOMPARE(f.state().songIndex, 1);
        QVERIFY(f.state().isPlaying);
        // One event accounts for both songs: the finished one is logged as complete and the next
        // one as played.
        QCOMPARE(sortedPlayLogs(f), (QStringList{u"complete:s0"_s, u"play:s1"_s}));
        QCOMPARE(callsOf(f.player, u"setSources"_s), QStringList());
        // The last song was preloaded already: nothing to fetch.
        QCOMPARE(streamRequests(f), QStringList());
        // The player and the queue must name the same place: child 1 of the untouched list and
        // song index 1.
        QCOMPARE(f.player.currentIndex(), std::optional<int>(1));
    }

    // The end of the last child of the source.
    void queueEnd_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("asksSimilar");

        QTest::newRow("three songs: wraps to the first") << 3 << false;
        QTest::newRow("one song: starts over, asks for similar songs") << 1 << true;
    }

    void queueEnd()
    {
        QFETCH(int, count);
        QFETCH(bool, asksSimilar);
        PlaybackFixture f;
        // The start is on the last song, so there is no further child and a single finishCurrent()
        // reaches the end of the source.
        f.cacheQueue(testSongs(count), count - 1);
        // The start on the last song asks for similar songs: none come.
        f.server.enqueue("POST", similarPath, songsAnswer({}));
        f.start();
        // The start's own question has to be over before the holds are set, or it would take the
        // hold meant for the one at the queue end.
        QVERIFY(f.settle([&] {
            return f.state().isPlaying && playLogs(f).size() == 1 && f.requestCount("POST", u"/playlist/next"_s) == 1;
        }));
        f.idle();
        // The queue end asks before it restarts the song: with the restart's
        // stream held, only the queue end can have asked. The ask is held too,
        // so the restart's own ask finds one running.
        DevHold *similar = f.server.holdNext("POST", similarPath);
        DevHold *restart = f.server.holdNext("GET", streamPath(u"s0"_s));
        f.server.clearRequests();
        f.player.calls.clear();

        f.player.finishCurrent();
        QVERIFY(f.settle([&] { return restart->hasArrived() && (!asksSimilar || similar->hasArrived()); }));
        f.idle();
        QCOMPARE(f.state().songIndex, 0);
        // With three songs the position wraps to the first, which is not the last song, so nothing
        // is asked. With one song the first is also the last.
        QCOMPARE(f.requestCount("POST", u"/playlist/next"_s), asksSimilar ? 1 : 0);
        if (asksSimilar) {
            const QJsonObject body = similar->request().json().toObject();
            QCOMPARE(body.value(u"exclude_song_ids"_s).toArray(), QJsonArray({u"s0"_s}));
            QCOMPARE(body.value(u"current_song_id"_s).toString(), u"s0"_s);
        }

        restart->release(streamAnswer(PlaybackFixture::streamUrl(u"s0"_s).toString()));
        QVERIFY(f.settle([&] {
            return f.state().isPlaying && !f.state().isLoadingStream && playLogs(f).size() >= 2;
        }));
        f.idle();
        // The end of the source needs a new list, and exactly one: a second entry would mean that
        // the restart ran twice.
        QCOMPARE(callsOf(f.player, u"setSources"_s), QStringList{u"setSources:1@0+0"_s});
        QCOMPARE(currentId(f), u"s0"_s);
        QCOMPARE(sortedPlayLogs(f), (QStringList{u"complete:s%1"_s.arg(count - 1), u"play:s0"_s}));
        QCOMPARE(f.requestCount("POST", u"/playlist/next"_s), asksSimilar ? 1 : 0);
        // The question stays open until all counts are taken. Answering it earlier would let a
        // later start on the same last song ask again.
        similar->release(songsAnswer({}));
    }

    // The same song twice at the end of the queue: the move into the second
    // one is no end of the queue, and the second one's end is.
    void sameSongTwiceAtTheEndOfTheQueue()
    {
        PlaybackFixture f;
        f.cacheQueue({testSong(u"s0"_s), testSong(u"x"_s), testSong(u"x"_s)}, 1);
        // The move onto the last song asks for similar songs: none come.
        f.server.enqueue("POST", similarPath, songsAnswer({}));
        f.start();
        QVERIFY(started(f, 1));
        f.idle();

        f.player.finishCurrent();
        // The position is the only thing that tells the two copies apart here, since the current
        // id is x before and after the move.
        QVERIFY(f.settle([&] { return f.state().songIndex == 2 && f.requestCount("POST", u"/playlist/next"_s) == 1; }));
        f.idle();
        f.player.finishCurrent();
        // Five logs in all: the play of the first x, complete and play at the move to the second,
        // and complete and play at the wrap to s0.
        QVERIFY(f.settle([&] {
            return f.state().isPlaying && !f.state().isLoadingStream && currentId(f) == u"s0"_s && playLogs(f).size() == 5;
        }));
        // The sends of one event are not ordered among themselves.
        QStringList logs = playLogs(f);
        logs.sort();
        QCOMPARE(logs, (QStringList{u"complete:x"_s, u"complete:x"_s, u"play:s0"_s, u"play:x"_s, u"play:x"_s}));
        QCOMPARE(f.state().songIndex, 0);
    }

    // Each end of the song under repeat one starts it again, the second too.
    void repeatOneRestartsAtEveryEnd()
    {
        PlaybackFixture f;
        f.cacheQueue(testSongs(1), 0);
        auto &engine = f.start();
        // Two steps lead from no repeat over repeat all to repeat one. Both come before the start
        // reaches the similar songs, which is why none are asked for in the whole test.
        engine.toggleRepeat();
        engine.toggleRepeat();
        QCOMPARE(f.state().repeatMode, PlayRepeatMode::one);
        QVERIFY(f.settle([&] { return f.state().isPlaying && playLogs(f).size() == 1; }));

        for (int round = 1; round <= 2; ++round) {
            f.player.finishCurrent();
            QVERIFY2(f.settle([&] {
                // The first start counts for one list and one play log. Each round adds one list
                // and two logs, complete and play: three logs after round one and five after round
                // two.
                return callsOf(f.player, u"setSources"_s).size() == round + 1 && !f.state().isLoadingStream
                    && playLogs(f).size() == 1 + 2 * round;
            }), qPrintable(u"round %1"_s.arg(round)));
        }
        f.idle();
        // Compared unsorted, so each complete log must reach the server before the play log of the
        // restart it causes.
        QCOMPARE(playLogs(f), (QStringList{u"play:s0"_s, u"complete:s0"_s, u"play:s0"_s, u"complete:s0"_s,
                                           u"play:s0"_s}));
        QVERIFY(f.state().isPlaying);
        QCOMPARE(f.requestCount("POST", u"/playlist/next"_s), 0);
    }

    // Steps of the position in ms; after each, the number of states published
    // since the first step.
    void positionEvents_data()
    {
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<QList<int>>("published");

        // The steps add up to 800 ms of 180000, which is about 0.44 percent and still within
        // second 0.
        QTest::newRow("same second, under half a percent: nothing") << qint64(180000) << QList<int>{400, 400}
                                                                   << QList<int>{0, 0};
        // 40 ms of 10000 is 0.4 percent and stays silent; 60 ms is 0.6 percent and passes the
        // half, although the second is still 0.
        QTest::newRow("same second, half a percent: published") << qint64(10000) << QList<int>{40, 20}
                                                               << QList<int>{0, 1};
        // 1050 ms of an hour is only about 0.03 percent, so the change from second 0 to second 1
        // is the sole reason to publish.
        QTest::newRow("a new second: published") << qint64(3600000) << QList<int>{900, 150} << QList<int>{0, 1};
    }

    void positionEvents()
    {
        QFETCH(qint64, durationMs);
        QFETCH(QList<int>, steps);
        QFETCH(QList<int>, published);
        PlaybackFixture f;
        // Set before the start, so that the song is opened with this length.
        f.player.defaultDurationMs = durationMs;
        f.cacheQueue(testSongs(2), 0);
        auto &engine = f.start();
        QVERIFY(started(f, 1));
        f.idle();

        QSignalSpy spy(&engine, &PlaybackNotifier::stateChanged);
        qint64 positionMs = 0;
        for (int i = 0; i < steps.size(); ++i) {
            f.player.advancePosition(steps.at(i));
            positionMs += steps.at(i);
            VirtualClock::drain();
            // The spy is never reset, so the expected numbers are running totals and not counts
            // for single steps.
            QCOMPARE(spy.count(), published.at(i));
        }
        // Both publishing rows publish on their last step, so the state must hold the full sum: 60
        // ms gives 0 seconds and 0.6 percent, 1050 ms gives 1 second. In the silent row the state
        // still shows an earlier position.
        if (published.last() > 0) {
            QCOMPARE(f.state().playedSeconds, int(positionMs / 1000));
            QCOMPARE(f.state().progress, double(positionMs) / double(durationMs) * 100.0);
        }
    }

    // --- error logs -----------------------------------------------------------------------

    // Error logs the server refused wait until a song start succeeds; an
    // overtaken start does not send them.
    void refusedErrorLogsAreSentAtTheNextStart()
    {
        PlaybackFixture f;
        f.cacheQueue(testSongs(4), 0);
        f.start();
        QVERIFY(started(f, 3));
        f.idle();

        LogCapture log;
        // Counts the engine's own messages about logs that failed to send. The server's record
        // shows only that a log arrived, whereas this shows that the refusal has come back.
        const auto refused = [&] { return int(log.lines.filter(u"재생 로그 전송 실패"_s).size()); };
        for (int i = 0; i < 2; ++i)
            f.server.enqueue("POST", playLogsPath, DevAnswer::error(500, u"INTERNAL_SERVER_ERROR"_s));
        // Both addresses were already fetched by the preload, so these holds catch the requests
        // made by the two starts that follow the errors.
        DevHold *s1 = f.server.holdNext("GET", streamPath(u"s1"_s));
        DevHold *s2 = f.server.holdNext("GET", streamPath(u"s2"_s));

        // Each decoder failure is logged and skips to a song whose start waits.
        f.player.emitError(AudioErrorCode::playback, u"decoder failed A"_s);
        QVERIFY(f.settle([&] { return s1->hasArrived() && refused() == 1; }));
        f.player.emitError(AudioErrorCode::playback, u"decoder failed B"_s);
        // At this point the start of s1 is overtaken by that of s2, both still wait for an
        // address, and both error logs have been refused.
        QVERIFY(f.settle([&] { return s2->hasArrived() && refused() == 2; }));

        s1->release(streamAnswer(PlaybackFixture::streamUrl(u"s1"_s).toString()));
        f.idle();
        // Still the first two attempts only: the answer for s1 belongs to a start that no longer
        // counts, so it must not trigger another sending.
        QCOMPARE(errorLogs(f), (QStringList{u"decoder failed A"_s, u"decoder failed B"_s}));

        s2->release(streamAnswer(PlaybackFixture::streamUrl(u"s2"_s).toString()));
        QVERIFY(f.settle([&] { return errorLogs(f).size() == 4; }));
        f.idle();
        // Two refused and two sent again, in the order in which the errors happened. The start of
        // s2 is the first to succeed after the refusals.
        QCOMPARE(errorLogs(f), (QStringList{u"decoder failed A"_s, u"decoder failed B"_s, u"decoder failed A"_s,
                                            u"decoder failed B"_s}));
        QCOMPARE(currentId(f), u"s2"_s);
        QVERIFY(f.state().isPlaying);
    }
};

// Runs the tests with a core application only, so no display is needed. The include after it
// brings in the generated meta-object code, which is required because the Q_OBJECT class is
// defined in a source file.
QTEST_GUILESS_MAIN(TestPlaybackQueue)
#include "tst_playback_queue.moc"
