/*
 * Runs a playback engine against a scripted HTTP server, a fake audio player, in-memory
 * preferences and a hand-moved clock. A test first scripts answers and cached values on its
 * PlaybackFixture, then calls start(), because a usable cached queue begins to play right there.
 * After that it waits with settle() for a condition, moves the clock past retry delays, and calls
 * idle() before checking that something did not happen. Results are read from four places: the
 * engine state, the player's recorded calls, the stored preferences and the requests the server
 * received.
 */
#include "playback_fixture.h"

#include "dev_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The engine's first steps: restoring the cached queue or loading the
// server's, starting a song (stream retries, the back-off after a run of
// failures, the Wi-Fi-only gate) and the answers that come too late to act on.

namespace {

const QString playLogsPath = DevServer::api(u"/play-logs"_s);
// Compared as a whole with the engine's error message, so a change of wording there has to be made
// here too.
const QString wifiOnlyMessage = u"Wi-Fi 전용 모드입니다. Wi-Fi에 연결해주세요."_s;

// The path under the API root, as PlaybackFixture::requestCount takes it.
QString streamOf(const QString &songId)
{
    // The server's own calls (enqueue, holdNext) need DevServer::api() around this path;
    // requestCount takes it bare.
    return u"/songs/"_s + songId + u"/stream"_s;
}

QStringList idsOf(const QList<Song> &songs)
{
    QStringList ids;
    for (const Song &song : songs)
        ids << song.id;
    return ids;
}

// The queue the server gives when no answer was enqueued for /playlist: demo-song-1 to
// demo-song-8, in this order.
QStringList demoIds()
{
    QStringList ids;
    for (int i = 1; i <= 8; ++i)
        ids << u"demo-song-%1"_s.arg(i);
    return ids;
}

QString songId(int index)
{
    // Counts from 0 like the ids of testSongs(): testSongs(3) holds s0, s1 and s2, so songId(i)
    // names the song at queue index i.
    return u"s%1"_s.arg(index);
}

// Filters the bodies posted so far by their play_action. The posts arrive on their own time, so a
// caller that expects an entry waits for it with settle() before counting.
QList<QJsonObject> playLogs(const PlaybackFixture &f, const QString &action)
{
    QList<QJsonObject> logs;
    for (const DevRequest &request : f.server.requestsTo("POST", playLogsPath)) {
        const QJsonObject body = request.json().toObject();
        if (body.value(u"play_action"_s).toString() == action)
            logs << body;
    }
    return logs;
}

QList<QJsonObject> errorLogs(const PlaybackFixture &f, const QString &type)
{
    QList<QJsonObject> logs;
    for (const QJsonObject &body : playLogs(f, u"error"_s)) {
        // The type sits one level down, inside play_context. A body without that object yields an
        // empty text here and is left out rather than causing an error.
        if (body.value(u"play_context"_s).toObject().value(u"error_type"_s).toString() == type)
            logs << body;
    }
    return logs;
}

// Counts stream requests for every song together, so a request for an unexpected song shows up as
// well as a repeated one.
int streamRequests(const PlaybackFixture &f)
{
    int count = 0;
    for (const DevRequest &request : f.server.requests())
        count += request.path.endsWith(u"/stream"_s) ? 1 : 0;
    return count;
}

// The calls of the player since the given point that load or stop a song.
QStringList startsAndStops(const FakeAudioPlayer &player, qsizetype from)
{
    QStringList found;
    for (const QString &call : player.calls.mid(from)) {
        // setSources entries carry their arguments in the text, as in "setSources:1@0+0", so they
        // are matched by prefix, while play and stop have to match whole. A start point equal to
        // the list's size gives an empty result.
        if (call.startsWith(u"setSources"_s) || call == u"play" || call == u"stop")
            found << call;
    }
    return found;
}

void failStream(PlaybackFixture &f, const QString &id, int times)
{
    // Each queued answer serves one request. Once they are used up the server answers normally
    // again, so three failures for s0 leave a fourth request to succeed. A holdNext() for the same
    // path made afterwards catches the request that follows these failures.
    for (int i = 0; i < times; ++i)
        f.server.enqueue("GET", DevServer::api(streamOf(id)), DevAnswer::error(500, u"INTERNAL_SERVER_ERROR"_s));
}

DevAnswer streamAnswer(const QString &id)
{
    // Carries the same address the tests expect from the player, so an engine that wrongly
    // accepted a late answer would show it in the player's calls.
    return DevAnswer::data(QJsonObject{{u"stream_url"_s, PlaybackFixture::streamUrl(id).toString()},
                                       {u"expires_in"_s, 300}});
}

// True once the song's stream was asked for `attempt` times and the last
// answer has been taken in (the engine no longer waits for a stream).
bool failedAttempt(PlaybackFixture &f, const QString &id, int attempt)
{
    return f.settle([&] {
        // Both halves are needed: the count is reached when the request arrives, before its answer
        // is handled, and the flag is also down before the request goes out. Whether the attempt
        // failed is not looked at, so the caller has to have scripted the failure.
        return f.requestCount("GET", streamOf(id)) == attempt && !f.state().isLoadingStream;
    });
}

// Lets all three attempts of a song fail, 3 s of virtual time apart.
bool exhaustAttempts(PlaybackFixture &f, const QString &id)
{
    for (int attempt = 1; attempt <= PlaybackNotifier::streamAttempts; ++attempt) {
        if (!failedAttempt(f, id, attempt))
            return false;
        // Three attempts have two waits between them. The clock stays put after the last one, so a
        // back-off that starts there still has its full length when this returns.
        if (attempt < PlaybackNotifier::streamAttempts)
            f.clock.advance(f.timings.streamRetryDelay);
    }
    return true;
}

// Releases a held answer and waits until the engine has had it.
void releaseAndIdle(PlaybackFixture &f, DevHold *hold, const DevAnswer &answer)
{
    bool written = false;
    // Connected before the release so that the signal cannot be missed. The path is copied now,
    // which keeps the lambda from reading the hold once it has been released.
    const auto connection = QObject::connect(&f.server, &DevServer::answered, &f.server,
                                             [&written, path = hold->request().path](const DevRequest &request, int) {
                                                 // Once true it stays true, so a later answer to some
                                                 // other path does not reset it.
                                                 written = written || request.path == path;
                                             });
    hold->release(answer);
    f.settle([&] { return written; });
    // The lambda refers to a local variable, so the connection must not outlive this call.
    QObject::disconnect(connection);
    // The signal comes from the server's side; the engine still has to receive the answer and
    // react to it.
    f.idle();
}

// Each text matches a row name of serverQueueWhenNoUsableCache_data. A null or unknown text
// changes nothing, which is how the "no cache" row leaves the preferences empty.
void damageCache(PlaybackFixture &f, const QString &damage)
{
    if (damage == u"queue not JSON") {
        f.preferences.values.insert(QueueCache::playlistKey, u"[{\"id\": \"s0\""_s);
    } else if (damage == u"queue not a text") {
        f.preferences.values.insert(QueueCache::playlistKey, qint64(3));
    } else if (damage == u"song without title") {
        // The first song is whole and only the second lacks a title: one bad entry has to spoil
        // the whole cache, not just drop out of the queue.
        f.preferences.values.insert(QueueCache::playlistKey,
                                    u"[{\"id\":\"s0\",\"title\":\"Song s0\"},{\"id\":\"s1\"}]"_s);
    } else if (damage == u"index as a text") {
        // The valid cache goes in first and one value is then replaced with a wrong type. The
        // other way round, cacheQueue() would write the proper index back over it.
        f.cacheQueue(testSongs(3), 1);
        f.preferences.values.insert(QueueCache::songIndexKey, u"1"_s);
    } else if (damage == u"list name as a number") {
        f.cacheQueue(testSongs(3), 1);
        f.preferences.values.insert(QueueCache::lumolistNameKey, qint64(5));
    }
}

QList<ConnectionKind> kindsFrom(const QString &text)
{
    QList<ConnectionKind> kinds;
    // Keeps the order of the names, skips unknown ones and gives an empty list for an empty text.
    for (const QString &name : text.split(u',', Qt::SkipEmptyParts)) {
        if (name == u"wifi")
            kinds << ConnectionKind::wifi;
        else if (name == u"ethernet")
            kinds << ConnectionKind::ethernet;
        else if (name == u"mobile")
            kinds << ConnectionKind::mobile;
    }
    return kinds;
}

} // namespace

// Qt Test runs the private slots one by one; a slot ending in _data supplies the rows for its
// namesake. Every test builds its own fixture, so no queue, clock position or scripted answer
// carries over to the next.
class TestPlaybackStart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // --- restore and the server queue ---

    // A cached queue plays at once, its stored index clamped to the queue,
    // and the server's queue is not asked for.
    void cachedQueuePlaysAtOnce()
    {
        PlaybackFixture f;
        // Index 7 lies past the end of three songs and is clamped to 2, so s2 is the song that
        // plays.
        f.cacheQueue(testSongs(3), 7);
        f.preferences.values.insert(QueueCache::lumolistNameKey, u"아침 카페"_s);
        f.start();

        QVERIFY(f.settle([&] { return f.state().isPlaying; }));
        QCOMPARE(f.state().songIndex, 2);
        QCOMPARE(f.state().currentLumolistName, std::optional<QString>(u"아침 카페"_s));
        // The clamped index is also written back, replacing the 7 in the preferences.
        QCOMPARE(f.preferences.get<qint64>(QueueCache::songIndexKey), std::optional<qint64>(2));
        // Compares the first three songs only, so songs added behind the cached ones do not matter
        // here.
        QCOMPARE(idsOf(f.state().playlist).mid(0, 3), (QStringList{u"s0"_s, u"s1"_s, u"s2"_s}));
        QVERIFY(!f.state().isLoadingStream);
        QCOMPARE(f.player.calls.mid(0, 2), (QStringList{u"setSources:1@0+0"_s, u"play"_s}));
        QCOMPARE(f.player.sources().value(0), PlaybackFixture::streamUrl(u"s2"_s));
        QVERIFY(f.settle([&] { return playLogs(f, u"play"_s).size() == 1; }));
        QCOMPARE(playLogs(f, u"play"_s).first().value(u"song_id"_s).toString(), u"s2"_s);
        // Gives a needless queue request or a second play log time to arrive before both are ruled
        // out.
        f.idle();
        QCOMPARE(f.requestCount("GET", u"/playlist"_s), 0);
        QCOMPARE(playLogs(f, u"play"_s).size(), 1);
    }

    // Without a usable cache the server's queue is loaded, saved, and not
    // played.
    void serverQueueWhenNoUsableCache_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("no cache") << QString();
        QTest::newRow("queue not JSON") << u"queue not JSON"_s;
        QTest::newRow("queue not a text") << u"queue not a text"_s;
        QTest::newRow("song without title") << u"song without title"_s;
        QTest::newRow("index as a text") << u"index as a text"_s;
        QTest::newRow("list name as a number") << u"list name as a number"_s;
    }

    void serverQueueWhenNoUsableCache()
    {
        QFETCH(QString, damage);
        PlaybackFixture f;
        damageCache(f, damage);
        f.start();

        QVERIFY(f.settle([&] { return idsOf(f.state().playlist) == demoIds(); }));
        f.idle();
        QVERIFY(!f.state().isPlaying);
        QVERIFY(!f.state().isLoadingStream);
        QCOMPARE(f.state().songIndex, 0);
        QCOMPARE(f.state().errorMessage, std::optional<QString>());
        QCOMPARE(f.player.calls, QStringList());
        QCOMPARE(streamRequests(f), 0);

        // Saved as the queue the engine now holds; a stale name goes.
        const auto saved = f.preferences.get<QString>(QueueCache::playlistKey);
        QVERIFY(saved);
        QList<Song> songs;
        // Reads the saved text back into songs and compares whole Song values, so the spacing and
        // key order of the stored JSON play no part.
        for (const QJsonValue &element : QJsonDocument::fromJson(saved->toUtf8()).array())
            songs << Song::fromJson(element.toObject());
        QCOMPARE(songs, f.state().playlist);
        QCOMPARE(f.preferences.get<qint64>(QueueCache::songIndexKey), std::optional<qint64>(0));
        QVERIFY(!f.preferences.value(QueueCache::lumolistNameKey));
        // The fake preferences show new values with or without a flush, so the count is what
        // proves that one was asked for.
        QVERIFY(f.preferences.flushes > 0);
    }

    void serverQueueFailure_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code"); // null with status 200: an empty list
        QTest::addColumn<QString>("message"); // null: none
        QTest::addColumn<bool>("expired");
        QTest::addColumn<bool>("logged");

        // An empty list is a successful answer: the user gets a message, but no error is logged.
        QTest::newRow("empty list") << 200 << QString() << u"재생할 곡이 아직 없습니다. 관리자에게 문의해주세요."_s
                                    << false << false;
        // The code decides, not the status: this 403 marks the subscription as expired without a
        // message, while the next row's 403 counts as an ordinary load failure.
        QTest::newRow("subscription required") << 403 << u"SUBSCRIPTION_REQUIRED"_s << QString() << true << true;
        QTest::newRow("another 403") << 403 << u"FORBIDDEN"_s
                                     << u"플레이리스트를 불러올 수 없습니다. 네트워크를 확인해주세요."_s << false << true;
        QTest::newRow("server error") << 500 << u"INTERNAL_SERVER_ERROR"_s
                                      << u"플레이리스트를 불러올 수 없습니다. 네트워크를 확인해주세요."_s << false << true;
    }

    void serverQueueFailure()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(bool, expired);
        QFETCH(bool, logged);
        PlaybackFixture f;
        const QString path = DevServer::api(u"/playlist"_s);
        if (status == 200)
            f.server.enqueue("GET", path, DevAnswer::data(QJsonObject{{u"songs"_s, QJsonArray()}, {u"total"_s, 0}}));
        else
            f.server.enqueue("GET", path, DevAnswer::error(status, code));
        f.start();

        // Either sign ends the wait, because the expired subscription sets no message and the
        // other rows do not set the flag.
        QVERIFY(f.settle([&] { return f.state().errorMessage || f.state().subscriptionExpired; }));
        f.idle();
        // A null text in the row stands for "no message", so such rows need QString() and not an
        // empty literal.
        QCOMPARE(f.state().errorMessage, message.isNull() ? std::nullopt : std::optional<QString>(message));
        QCOMPARE(f.state().subscriptionExpired, expired);
        QCOMPARE(f.state().playlist, QList<Song>());
        QVERIFY(!f.state().isPlaying);

        const QList<QJsonObject> logs = errorLogs(f, u"playlist_load"_s);
        QCOMPARE(logs.size(), logged ? 1 : 0);
        // Compared as a QJsonValue, so a body that lacks the key, which gives an undefined value,
        // fails the check.
        if (logged)
            QCOMPARE(logs.first().value(u"song_id"_s), QJsonValue(u""_s));
    }

    void subscriptionRetryLoadsAndPlays()
    {
        PlaybackFixture f;
        // One refusal only: the first load uses it up and the retry gets the normal queue.
        f.server.enqueue("GET", DevServer::api(u"/playlist"_s), DevAnswer::error(403, u"SUBSCRIPTION_REQUIRED"_s));
        auto &engine = f.start();
        QVERIFY(f.settle([&] { return f.state().subscriptionExpired; }));

        // Unlike the load at start, which leaves the queue waiting, a successful retry also begins
        // to play the first song.
        wait(engine.retrySubscriptionCheck());
        QVERIFY(!f.state().subscriptionExpired);
        QVERIFY(f.settle([&] { return f.state().isPlaying; }));
        QCOMPARE(idsOf(f.state().playlist).mid(0, 8), demoIds());
        QCOMPARE(f.state().currentSong()->id, u"demo-song-1"_s);
        QCOMPARE(f.player.sources().value(0), PlaybackFixture::streamUrl(u"demo-song-1"_s));
    }

    // --- stream retries and the back-off ---

    void streamFailsThreeTimesThenMovesOn()
    {
        PlaybackFixture f;
        f.cacheQueue(testSongs(3), 0);
        failStream(f, u"s0"_s, 3);
        f.start();

        for (int attempt = 1; attempt < 3; ++attempt) {
            QVERIFY(failedAttempt(f, u"s0"_s, attempt));
            // Stops 1 ms short of the 3 s delay and checks that no request went out; the last
            // millisecond below then triggers the next attempt.
            f.clock.advance(2999ms);
            f.idle();
            QCOMPARE(f.requestCount("GET", streamOf(u"s0"_s)), attempt);
            f.clock.advance(1ms);
        }
        QVERIFY(failedAttempt(f, u"s0"_s, 3));
        // No clock step comes before this: after the third failure the engine goes on to s1
        // without a wait.
        QVERIFY(f.settle([&] { return f.state().isPlaying; }));
        QCOMPARE(f.state().songIndex, 1);
        QCOMPARE(f.player.sources().value(0), PlaybackFixture::streamUrl(u"s1"_s));
        QCOMPARE(startsAndStops(f.player, 0), (QStringList{u"stop"_s, u"setSources:1@0+0"_s, u"play"_s}));

        QVERIFY(f.settle([&] { return !errorLogs(f, u"stream_load"_s).isEmpty(); }));
        f.idle();
        const QList<QJsonObject> logs = errorLogs(f, u"stream_load"_s);
        QCOMPARE(logs.size(), 1);
        QCOMPARE(logs.first().value(u"song_id"_s).toString(), u"s0"_s);
        // Counts all attempts, the first one included, so three failures give 3 and not 2.
        QCOMPARE(logs.first().value(u"play_context"_s).toObject().value(u"retry_count"_s).toInt(), 3);
        QCOMPARE(f.requestCount("GET", streamOf(u"s0"_s)), 3);
    }

    // The fifth song in a row that fails waits 30 s, then starts over with
    // its first attempt (a failure then is retried, not skipped).
    void fifthFailingSongBacksOff()
    {
        PlaybackFixture f;
        // The sixth song, s5, has a working stream, so an engine that skipped on instead of
        // pausing would start playing it.
        f.cacheQueue(testSongs(6), 0);
        for (int i = 0; i < 5; ++i)
            failStream(f, songId(i), 3);
        // A fourth failure for s4, used by its first attempt after the pause. The answers for s4
        // are then three failures, one more failure and a success.
        failStream(f, u"s4"_s, 1);
        f.start();

        for (int i = 0; i < 5; ++i)
            QVERIFY2(exhaustAttempts(f, songId(i)), qPrintable(songId(i)));
        QVERIFY(f.settle([&] { return errorLogs(f, u"stream_load"_s).size() == 5; }));
        QCOMPARE(f.state().songIndex, 4);
        QVERIFY(!f.state().isPlaying);

        // The pause began at the current clock position, since exhaustAttempts() does not advance
        // after a song's last attempt.
        f.clock.advance(29999ms);
        f.idle();
        // Five songs with three attempts each make 15; a 16th request would mean the pause ended
        // early.
        QCOMPARE(streamRequests(f), 15);

        f.clock.advance(1ms);
        // The fourth request for s4 overall is the first of its new round. It fails, and 3 s later
        // the fifth one succeeds.
        QVERIFY(failedAttempt(f, u"s4"_s, 4));
        f.clock.advance(f.timings.streamRetryDelay);
        QVERIFY(f.settle([&] { return f.state().isPlaying; }));
        QCOMPARE(f.state().songIndex, 4);
        QCOMPARE(f.requestCount("GET", streamOf(u"s4"_s)), 5);
        QCOMPARE(f.player.sources().value(0), PlaybackFixture::streamUrl(u"s4"_s));
        f.idle();
        // Still one log per song given up: the single failure after the pause was retried, so it
        // adds none.
        QCOMPARE(errorLogs(f, u"stream_load"_s).size(), 5);
    }

    // A song the user started during the back-off keeps playing when the
    // pause ends.
    void backOffLeavesTheChosenSong()
    {
        PlaybackFixture f;
        f.cacheQueue(testSongs(7), 0);
        for (int i = 0; i < 5; ++i)
            failStream(f, songId(i), 3);
        auto &engine = f.start();
        for (int i = 0; i < 5; ++i)
            QVERIFY2(exhaustAttempts(f, songId(i)), qPrintable(songId(i)));

        wait(engine.playSong(6));
        QVERIFY(f.settle([&] { return f.state().isPlaying; }));
        // Taken after s6 has started, so its own setSources and play calls fall outside the later
        // comparison.
        const qsizetype mark = f.player.calls.size();

        f.clock.advance(f.timings.streamFailureBackoff);
        f.idle();
        // The three requests are those from before the pause; a fourth would mean its end had
        // restarted s4.
        QCOMPARE(f.requestCount("GET", streamOf(u"s4"_s)), 3);
        QCOMPARE(f.state().currentSong()->id, u"s6"_s);
        QVERIFY(f.state().isPlaying);
        QCOMPARE(startsAndStops(f.player, mark), QStringList());
    }

    // --- the Wi-Fi-only gate ---

    void wifiOnlyGate_data()
    {
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("ethernet only") << u"ethernet"_s << true;
        QTest::newRow("mobile only") << u"mobile"_s << true;
        // Wi-Fi comes second in the list, so a gate that looked only at the first connection would
        // fail this row.
        QTest::newRow("Wi-Fi beside ethernet") << u"ethernet,wifi"_s << false;
    }

    void wifiOnlyGate()
    {
        QFETCH(QString, kinds);
        QFETCH(bool, blocked);
        PlaybackFixture f;
        f.wifiOnly = true;
        f.connectivity.kinds = kindsFrom(kinds);
        auto &engine = f.start();
        // With nothing cached the server's queue is loaded but not played, so the toggle below is
        // the first attempt to start a song.
        QVERIFY(f.settle([&] { return !f.state().playlist.isEmpty(); }));
        f.idle();
        const PlaybackState before = f.state();

        wait(engine.togglePlay());
        if (!blocked) {
            QVERIFY(f.settle([&] { return f.state().isPlaying; }));
            QCOMPARE(f.state().errorMessage, std::optional<QString>());
            QCOMPARE(f.player.sources().value(0), PlaybackFixture::streamUrl(u"demo-song-1"_s));
            return;
        }
        f.idle();
        // Compares the whole state with the snapshot: the message may change, and a raised loading
        // flag or a moved index would fail.
        PlaybackState expected = before;
        expected.errorMessage = wifiOnlyMessage;
        QVERIFY(f.state() == expected);
        QCOMPARE(f.player.calls, QStringList());
        QCOMPARE(streamRequests(f), 0);
        // A blocked start must stop before its side effects too: no wake lock is taken and no
        // heartbeat is sent.
        QVERIFY(!f.wakeLock.enabled);
        QCOMPARE(f.requestCount("PUT", u"/devices/heartbeat"_s), 0);
    }

    // --- late answers ---

    // Of two quick moves only the last one reaches the player.
    void quickMovesLoadOnlyTheLast()
    {
        PlaybackFixture f;
        auto &engine = f.start();
        QVERIFY(f.settle([&] { return !f.state().playlist.isEmpty(); }));
        DevHold *hold = f.server.holdNext("GET", DevServer::api(streamOf(u"demo-song-2"_s)));

        wait(engine.nextSong());
        // The second move has to wait until the first one's request is out, or there would be no
        // late answer to test.
        QVERIFY(f.settle([&] { return hold->hasArrived(); }));
        wait(engine.nextSong());
        QVERIFY(f.settle([&] { return f.state().isPlaying; }));
        // The released answer is a good one for demo-song-2, so only the engine's own check keeps
        // it from replacing demo-song-3.
        releaseAndIdle(f, hold, streamAnswer(u"demo-song-2"_s));

        QCOMPARE(f.state().songIndex, 2);
        QCOMPARE(f.state().currentSong()->id, u"demo-song-3"_s);
        QVERIFY(f.state().isPlaying);
        QVERIFY(!f.state().isLoadingStream);
        QCOMPARE(f.player.calls.filter(u"setSources"_s).size(), 1);
        QCOMPARE(f.player.sources().value(0), PlaybackFixture::streamUrl(u"demo-song-3"_s));
        QStringList played;
        // The overtaken song must not be reported as played either, so demo-song-3 is the only
        // entry.
        for (const QJsonObject &log : playLogs(f, u"play"_s))
            played << log.value(u"song_id"_s).toString();
        QCOMPARE(played, QStringList{u"demo-song-3"_s});
    }

    void streamAfterStopStartsNothing()
    {
        PlaybackFixture f;
        auto &engine = f.start();
        QVERIFY(f.settle([&] { return !f.state().playlist.isEmpty(); }));
        DevHold *hold = f.server.holdNext("GET", DevServer::api(streamOf(u"demo-song-1"_s)));
        wait(engine.startAutoPlay());
        QVERIFY(f.settle([&] { return hold->hasArrived(); }));

        wait(engine.stopPlayback());
        const qsizetype mark = f.player.calls.size();
        releaseAndIdle(f, hold, streamAnswer(u"demo-song-1"_s));

        QCOMPARE(startsAndStops(f.player, mark), QStringList());
        // Covers the whole run, not just the calls since the mark: the held song never reached the
        // player at all.
        QCOMPARE(f.player.calls.filter(u"setSources"_s), QStringList());
        // Stopping returns the state to its defaults, the queue included, and the late answer must
        // not fill any of it in again.
        QVERIFY(f.state() == PlaybackState{});
    }

    // Every song start keeps the queue on disk, but the write (a file synced
    // to disk) waits until the song has gone to the player, the start has
    // ended or it waits to try again: never before the stream address. A
    // start that a stop overtakes still writes the queue it started with.
    void queueWrittenOnceTheStartMovesOn_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("the song plays") << u"plays"_s;
        QTest::newRow("a stop overtakes it") << u"stopped"_s;
        QTest::newRow("the address fails once") << u"fails"_s;
    }

    void queueWrittenOnceTheStartMovesOn()
    {
        QFETCH(QString, ending);
        PlaybackFixture f;
        auto &engine = f.playRestoredQueue(testSongs(3));
        const int flushes = f.preferences.flushes;
        // Reads the preferences afresh at each call, so the same check works before and after the
        // write.
        const auto cachedIndex = [&] { return f.preferences.get<qint64>(QueueCache::songIndexKey); };
        QCOMPARE(cachedIndex(), std::optional<qint64>(0));

        if (ending == u"fails") {
            // The preload asked for this address before.
            f.server.clearRequests();
            failStream(f, songId(1), 1);
            wait(engine.nextSong());
            QVERIFY(failedAttempt(f, songId(1), 1));
            // Written before the 3 s wait for the second attempt.
            QCOMPARE(cachedIndex(), std::optional<qint64>(1));
            // Exactly one flush: the failed first attempt saves the queue once.
            QCOMPARE(f.preferences.flushes, flushes + 1);
            f.clock.advance(f.timings.streamRetryDelay);
            QVERIFY(f.settle([&] { return f.state().isPlaying; }));
            f.idle();
            QCOMPARE(f.state().songIndex, 1);
            QCOMPARE(cachedIndex(), std::optional<qint64>(1));
            return;
        }

        DevHold *hold = f.server.holdNext("GET", DevServer::api(streamOf(songId(1))));
        wait(engine.nextSong());
        QVERIFY(f.settle([&] { return hold->hasArrived(); }));
        f.idle();
        // The address is still being held back here, so the stored index stays at the old song and
        // nothing has been flushed.
        QCOMPARE(f.preferences.flushes, flushes);
        QCOMPARE(cachedIndex(), std::optional<qint64>(0));

        if (ending == u"stopped")
            wait(engine.stopPlayback());
        releaseAndIdle(f, hold, streamAnswer(songId(1)));
        QCOMPARE(f.state().isPlaying, ending == u"plays");
        // Holds for the stopped start as well: index 1 is stored although the engine no longer has
        // a current song.
        QCOMPARE(cachedIndex(), std::optional<qint64>(1));
        QVERIFY(f.preferences.flushes > flushes);
        const auto saved = f.preferences.get<QString>(QueueCache::playlistKey);
        QVERIFY(saved);
        QStringList ids;
        for (const QJsonValue &element : QJsonDocument::fromJson(saved->toUtf8()).array())
            ids << Song::fromJson(element.toObject()).id;
        // After a stop the engine's own queue is empty, so these three ids show that the queue was
        // saved as it was when the start began.
        QCOMPARE(ids, (QStringList{songId(0), songId(1), songId(2)}));
    }

    // Removing the only song while its stream is on its way: the overtaken
    // start must not leave the engine "loading" (which makes every later
    // play control a no-op).
    void overtakenStartLeavesNoLoadingFlag()
    {
        PlaybackFixture f;
        f.cacheQueue(testSongs(1), 0);
        // Set up before start(), because the cached song asks for its stream at once.
        DevHold *hold = f.server.holdNext("GET", DevServer::api(streamOf(u"s0"_s)));
        auto &engine = f.start();
        QVERIFY(f.settle([&] { return hold->hasArrived(); }));

        wait(engine.removeSongFromPlaylist(0));
        releaseAndIdle(f, hold, streamAnswer(u"s0"_s));
        QVERIFY(f.state().playlist.isEmpty());
        QVERIFY(!f.state().isLoadingStream);

        engine.addSongsToPlaylist({testSong(u"s1"_s)});
        // Proves the flag's effect and not just its value: the newly added song can be started and
        // reaches the player.
        wait(engine.togglePlay());
        QVERIFY(f.settle([&] { return f.state().isPlaying; }));
        QCOMPARE(f.player.sources().value(0), PlaybackFixture::streamUrl(u"s1"_s));
    }

    // The last attempt of a song fails after the user chose another one:
    // the chosen song stays.
    void staleThirdFailureKeepsTheChosenSong()
    {
        PlaybackFixture f;
        f.cacheQueue(testSongs(4), 0);
        failStream(f, u"s0"_s, 2);
        // Placed behind the two queued failures, so it catches the third request for s0.
        DevHold *hold = f.server.holdNext("GET", DevServer::api(streamOf(u"s0"_s)));
        auto &engine = f.start();
        QVERIFY(failedAttempt(f, u"s0"_s, 1));
        f.clock.advance(f.timings.streamRetryDelay);
        QVERIFY(failedAttempt(f, u"s0"_s, 2));
        f.clock.advance(f.timings.streamRetryDelay);
        QVERIFY(f.settle([&] { return hold->hasArrived(); }));

        wait(engine.playSong(2));
        QVERIFY(f.settle([&] { return f.state().isPlaying; }));
        const qsizetype mark = f.player.calls.size();
        // A third failure normally moves the engine on to the next song. Here it belongs to s0,
        // which the user has already left, so index 2 must stay.
        releaseAndIdle(f, hold, DevAnswer::error(500, u"INTERNAL_SERVER_ERROR"_s));

        QCOMPARE(f.state().songIndex, 2);
        QVERIFY(f.state().isPlaying);
        QCOMPARE(startsAndStops(f.player, mark), QStringList());
        QCOMPARE(f.player.sources().value(0), PlaybackFixture::streamUrl(u"s2"_s));
    }
};

// Provides a main() with a QCoreApplication, which gives the network code an event loop without
// needing a display. The .moc include below is needed because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_GUILESS_MAIN(TestPlaybackStart)
#include "tst_playback_start.moc"
