/*
 * Drives PlaybackNotifier with the inputs that reach it while music plays: user controls, media
 * session, network changes, late server answers and events of the player itself. Most tests call
 * Fixture::play, which caches a queue, starts the engine and waits until the song and its preloads
 * are in place; they then clear the recorded player calls, act and look at what followed. Checks
 * combine the playback state, the player's call list and the requests the server received. Timers
 * follow a virtual clock that tests advance by hand, while settle() waits for answers that really
 * travel through the local server.
 */
#include "log_capture.h"
#include "playback_fixture.h"

#include "dev_server.h"
#include "providers/playback_notifier.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString heartbeatPath = DevServer::api(u"/devices/heartbeat"_s);
const QString playLogsPath = DevServer::api(u"/play-logs"_s);
const QString playlistPath = DevServer::api(u"/playlist"_s);
const QString similarPath = DevServer::api(u"/playlist/next"_s);
// The player's record of loading a single child. startedCurrent() and several tests recognise a
// fresh start by this exact text, so it has to match what the test player writes.
const QString setSourcesCall = u"setSources:1@0+0"_s;

// An empty list gives a valid answer with a total of 0, which the fixture uses to say that there
// are no similar songs.
DevAnswer playlistAnswer(const QList<Song> &songs)
{
    QJsonArray list;
    for (const Song &song : songs)
        list.append(song.toJson());
    return DevAnswer::data(QJsonObject{{u"songs"_s, list}, {u"total"_s, int(songs.size())}});
}

// The address has to come from PlaybackFixture::streamUrl, because startedCurrent() compares the
// player's first source with it.
DevAnswer streamAnswer(const QString &songId)
{
    return DevAnswer::data(QJsonObject{{u"stream_url"_s, PlaybackFixture::streamUrl(songId).toString()},
                                       {u"expires_in"_s, 300}});
}

// Keeps order and duplicates; removeSongByIdTakesTheFirst needs both to see which of two equal ids
// has gone.
QStringList idsOf(const QList<Song> &songs)
{
    QStringList ids;
    for (const Song &song : songs)
        ids << song.id;
    return ids;
}

// Adds a settled start and readable views of the recorded requests to PlaybackFixture. Each view
// reads the server or the preferences anew, so it can be polled inside settle().
struct Fixture : PlaybackFixture {
    Fixture()
    {
        // A start on the last song asks for similar songs; the demo answer
        // would grow every short test queue. Tests that need them hold one.
        server.route("POST", similarPath, [](const DevRequest &) { return playlistAnswer({}); });
    }

    // Plays a cached queue from `index` and waits until the songs after it
    // are preloaded, so nothing of the start is still on its way.
    PlaybackNotifier &play(const QList<Song> &songs, int index)
    {
        // The queue has to be cached before start(), which restores it from there.
        cacheQueue(songs, index);
        PlaybackNotifier &started = start();
        // The current song plus the songs after it, up to the preload limit. For three songs from
        // index 1 there is 3 - 1 - 1 = 1 song left, so two children; from index 2 there is none,
        // so one.
        const int children = 1 + std::min(PlaybackNotifier::maxPreloaded, int(songs.size()) - index - 1);
        // Only warns, because QVERIFY returns without a value and cannot be used in a function
        // that returns a reference. The test's own checks then fail, with this line in the log as
        // a hint.
        if (!settle([&] { return startedCurrent() && player.sources().size() == children; }))
            qWarning("the cached queue did not start");
        VirtualClock::drain();
        return started;
    }
    PlaybackNotifier &play(int count, int index) { return play(testSongs(count), index); }

    // The current song was loaded as the only child after `calls` was last
    // cleared, then played, and the state says it plays.
    bool startedCurrent() const
    {
        // Finds the latest single-child load and requires a play after it. When the calls were
        // just cleared, lastIndexOf gives -1 and the result is false until a new start happens.
        // Preloaded songs are added behind the current one, so the first source still identifies
        // it.
        const auto song = state().currentSong();
        const qsizetype loaded = player.calls.lastIndexOf(setSourcesCall);
        return song && state().isPlaying && !state().isLoadingStream && player.playing() && loaded >= 0
            && player.calls.lastIndexOf(u"play"_s) > loaded && player.sources().value(0) == streamUrl(song->id);
    }

    // Waits for the start, then delivers the player's events of it (the
    // playing flag of play() among them), so that a control pressed next
    // does not meet them on their way.
    bool settleStarted()
    {
        if (!settle([this] { return startedCurrent(); }))
            return false;
        VirtualClock::drain();
        return true;
    }

    // The playing flags of the heartbeats in arrival order: "FTT".
    QString heartbeats() const
    {
        // A heartbeat from another device id shows as '?', so it spoils every comparison with an
        // expected string instead of being counted as a valid flag.
        QString flags;
        for (const DevRequest &request : server.requestsTo("PUT", heartbeatPath)) {
            const QJsonObject body = request.json().toObject();
            flags += body.value(u"device_id"_s).toString() != u"device-1"_s ? u'?'
                     : body.value(u"is_playing"_s).toBool()                ? u'T'
                                                                            : u'F';
        }
        return flags;
    }

    // The song ids of the play logs with that action, in arrival order.
    QStringList playLogs(const QString &action) const
    {
        QStringList ids;
        for (const DevRequest &request : server.requestsTo("POST", playLogsPath)) {
            const QJsonObject body = request.json().toObject();
            if (body.value(u"play_action"_s).toString() == action)
                ids << body.value(u"song_id"_s).toString();
        }
        return ids;
    }

    // Reads the queue as it was written to the preferences, independently of the engine's state. A
    // missing entry gives an empty list.
    QStringList cachedIds() const
    {
        const QString text = preferences.get<QString>(QueueCache::playlistKey).value_or(QString());
        const QJsonArray list = QJsonDocument::fromJson(text.toUtf8()).array();
        QStringList ids;
        for (const QJsonValue &song : list)
            ids << Song::fromJson(song.toObject()).id;
        return ids;
    }
};

} // namespace

class TestPlaybackControls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void moves_data();
    void moves();
    void shuffleNeverPicksTheCurrentSong();
    void repeatAndShuffleToggle();
    void setProgress_data();
    void setProgress();
    void togglePlayIgnoredWhileLoadingStream();
    void heartbeatsFollowTheUser();
    void playWithNothingPlayableReportsNothing_data();
    void playWithNothingPlayableReportsNothing();
    void streamThatNeverLoadsEndsTheHeartbeats();
    void stopPlaybackEmptiesTheQueue();
    void stopPlaybackDropsLateSimilarSongs();
    void stopPlaybackDropsLateServerQueue();
    void stopPlaybackDropsAStartBegunDuringItsStop();
    void stopAndReleaseLeavesTheStateAndSendsNothing();
    void playerEventsAreFollowedAgainAfterARelease_data();
    void playerEventsAreFollowedAgainAfterARelease();
    void ownStopIsNoSongEnd();
    void replacePlaylistAndPlay();
    void replacementDropsEarlierServerQueue();
    void addSongsAppendsOnlyNewOnes();
    void playSongJumps();
    void removeSong_data();
    void removeSong();
    void removeSongByIdTakesTheFirst();
    void editsDuringAStopKeepToTheirSong_data();
    void editsDuringAStopKeepToTheirSong();
    void mediaSessionFollowsAndDrives();
};

void TestPlaybackControls::moves_data()
{
    // Each row names the queue length, the start index and the modes, then the index expected
    // after one press. Next on index 2 of three songs goes to 0 even without repeat, so a press
    // never runs off the end of the queue.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("repeatToggles"); // 0 none, 1 all, 2 one
    QTest::addColumn<bool>("shuffle");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<int>("expected");

    QTest::newRow("next on the last, repeat none wraps") << 3 << 2 << 0 << false << false << 0;
    QTest::newRow("next on the last, repeat all wraps") << 3 << 2 << 1 << false << false << 0;
    // Repeat one holds for the next button as well: the press on index 1 starts index 1 again.
    QTest::newRow("next with repeat one replays") << 3 << 1 << 2 << false << false << 1;
    QTest::newRow("next with shuffle on one song replays") << 1 << 0 << 0 << true << false << 0;
    QTest::newRow("prev on the first goes to the last") << 3 << 0 << 0 << false << true << 2;
    // Going back from index 0 gives index 2 in spite of both modes, so the previous button uses
    // the queue order alone.
    QTest::newRow("prev ignores repeat one and shuffle") << 3 << 0 << 2 << true << true << 2;
}

void TestPlaybackControls::moves()
{
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(int, repeatToggles);
    QFETCH(bool, shuffle);
    QFETCH(bool, backwards);
    QFETCH(int, expected);

    Fixture f;
    auto &engine = f.play(count, index);
    // The modes are set after the start, so they can influence only the press under test.
    for (int i = 0; i < repeatToggles; ++i)
        engine.toggleRepeat();
    if (shuffle)
        engine.toggleShuffle();
    // From here on startedCurrent() can be satisfied only by the load that the press causes, which
    // matters most in the rows that replay the same song.
    f.player.calls.clear();

    wait(backwards ? engine.prevSong() : engine.nextSong());

    QVERIFY(f.settleStarted());
    QCOMPARE(f.state().songIndex, expected);
    QCOMPARE(f.state().currentSong()->id, u"s%1"_s.arg(expected));
    // Exactly one load: a move must not start its song twice, and a replay must load the song
    // anew.
    QCOMPARE(f.player.calls.count(setSourcesCall), 1);
}

void TestPlaybackControls::shuffleNeverPicksTheCurrentSong()
{
    Fixture f;
    auto &engine = f.play(5, 0);
    engine.toggleShuffle();

    // One draw could leave the current song by luck, so several are made, each starting from the
    // song the last one picked.
    for (int draw = 0; draw < 6; ++draw) {
        const int before = f.state().songIndex;
        f.player.calls.clear();
        wait(engine.nextSong());
        QVERIFY(f.settleStarted());
        QVERIFY2(f.state().songIndex != before, qPrintable(u"draw %1 stayed on %2"_s.arg(draw).arg(before)));
        // Shuffling chooses an index and leaves the queue itself at its five songs.
        QCOMPARE(f.state().playlist.size(), 5);
    }
}

void TestPlaybackControls::repeatAndShuffleToggle()
{
    Fixture f;
    auto &engine = f.play(2, 0);
    // Kept for the comparison at the end: the modes change the state only and must not disturb the
    // player during a song.
    const QStringList calls = f.player.calls;

    QCOMPARE(f.state().repeatMode, PlayRepeatMode::none);
    engine.toggleRepeat();
    QCOMPARE(f.state().repeatMode, PlayRepeatMode::all);
    engine.toggleRepeat();
    QCOMPARE(f.state().repeatMode, PlayRepeatMode::one);
    engine.toggleRepeat();
    QCOMPARE(f.state().repeatMode, PlayRepeatMode::none);

    engine.toggleShuffle();
    QVERIFY(f.state().shuffleMode);
    engine.toggleShuffle();
    QVERIFY(!f.state().shuffleMode);

    QCOMPARE(f.player.calls, calls);
}

// setProgress takes a percentage. With a length of 200000 ms, 50 becomes a seek to 100000 ms;
// without a known length there is nothing to compute a position from, so no seek is made.
void TestPlaybackControls::setProgress_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QStringList>("seeks");

    QTest::newRow("half of a 200 s song") << true << QStringList{u"seek:100000"_s};
    QTest::newRow("no known length") << false << QStringList();
}

void TestPlaybackControls::setProgress()
{
    QFETCH(bool, loaded);
    QFETCH(QStringList, seeks);

    Fixture f;
    // Set before the start, since the length has to be known by the time the song is loaded.
    f.player.defaultDurationMs = 200000;
    PlaybackNotifier *engine = nullptr;
    if (loaded) {
        engine = &f.play(2, 0);
    } else {
        // Only the server queue: nothing was ever loaded into the player.
        engine = &f.start();
        // A queue that came from the server fills the state without starting, so the engine has
        // songs but the player has none.
        QVERIFY(f.settle([&] { return !f.state().playlist.isEmpty(); }));
    }

    engine->setProgress(50);

    QCOMPARE(f.player.calls.filter(u"seek:"_s), seeks);
}

void TestPlaybackControls::togglePlayIgnoredWhileLoadingStream()
{
    Fixture f;
    // Placed before the start so that the very first stream request is caught; the engine then
    // stays in its loading state for as long as the test needs.
    DevHold *stream = f.server.holdNext("GET", DevServer::api(u"/songs/s0/stream"_s));
    f.cacheQueue(testSongs(2), 0);
    auto &engine = f.start();
    QVERIFY(f.settle([&] { return stream->hasArrived() && f.state().isLoadingStream; }));
    const PlaybackState before = f.state();
    const QStringList calls = f.player.calls;

    wait(engine.togglePlay());
    // Gives anything the press might have set off time to show before the comparisons below, which
    // expect no change at all.
    f.idle();

    QVERIFY(f.state() == before);
    QCOMPARE(f.player.calls, calls);
    QCOMPARE(f.heartbeats(), QString());

    // The held start still goes on as if nothing was pressed.
    stream->release(streamAnswer(u"s0"_s));
    // Shows that the ignored press did not cancel the start either.
    QVERIFY(f.settleStarted());
}

void TestPlaybackControls::heartbeatsFollowTheUser()
{
    Fixture f;
    auto &engine = f.play(2, 0);
    f.idle();
    // The engine's own start is not the user's: no heartbeat, no wake lock.
    QCOMPARE(f.heartbeats(), QString());
    QVERIFY(!f.wakeLock.enabled);

    // The song is already playing, so the first press pauses it and the second one resumes it.
    // Each heartbeat is awaited before the next press, which keeps the order of arrival certain.
    wait(engine.togglePlay());
    QVERIFY(!f.state().isPlaying);
    QVERIFY(f.settle([&] { return f.heartbeats() == u"F"_s; }));

    wait(engine.togglePlay());
    QVERIFY(f.state().isPlaying);
    QVERIFY(f.settle([&] { return f.heartbeats() == u"FT"_s; }));
    QVERIFY(f.wakeLock.enabled);

    // Checks both sides of the 30-second interval: nothing new after 29 seconds, one more
    // heartbeat when the last second has passed.
    f.clock.advance(29s);
    f.idle();
    QCOMPARE(f.heartbeats(), u"FT"_s);
    f.clock.advance(1s);
    QVERIFY(f.settle([&] { return f.heartbeats() == u"FTT"_s; }));
    f.clock.advance(30s);
    QVERIFY(f.settle([&] { return f.heartbeats() == u"FTTT"_s; }));
    QVERIFY(f.wakeLock.enabled);

    // The sound server pauses the stream: the heartbeats end with a last false.
    f.player.setPlayingFromOutside(false);
    QVERIFY(!f.state().isPlaying);
    QVERIFY(!f.wakeLock.enabled);
    QVERIFY(f.settle([&] { return f.heartbeats() == u"FTTTF"_s; }));
    // Three whole intervals, in which a timer left running would have sent more heartbeats.
    f.clock.advance(90s);
    f.idle();
    QCOMPARE(f.heartbeats(), u"FTTTF"_s);
}

// The first two rows reach the empty queue by different ways, the media session and the button.
// The third has two songs, the first of which fails each time it is tried.
void TestPlaybackControls::playWithNothingPlayableReportsNothing_data()
{
    QTest::addColumn<int>("songs");
    QTest::addColumn<bool>("mediaKey");
    QTest::newRow("empty queue, media key") << 0 << true;
    QTest::newRow("empty queue, play button") << 0 << false;
    QTest::newRow("a first song that never streams") << 2 << false;
}

// The user's play reports a playback only once a song really plays: with
// nothing to play, or a song whose every attempt fails, no "playing"
// heartbeat goes out and the wake lock stays off. (The song the engine
// moves on to is its own start, which reports nothing either.)
void TestPlaybackControls::playWithNothingPlayableReportsNothing()
{
    QFETCH(int, songs);
    QFETCH(bool, mediaKey);
    const QList<Song> queue = testSongs(songs);
    Fixture f;
    f.server.enqueue("GET", playlistPath, playlistAnswer(queue));
    // Queues exactly as many failures for s0 as the engine makes attempts, so the song is given up
    // and not saved by a late success.
    for (int attempt = 0; attempt < PlaybackNotifier::streamAttempts; ++attempt)
        f.server.enqueue("GET", DevServer::api(u"/songs/s0/stream"_s), DevAnswer::error(500, u"INTERNAL"_s));
    auto &engine = f.start();
    // Waits for the restore to end before pressing play. An empty queue shows this by an error
    // message, a filled one by its songs.
    QVERIFY(f.settle([&] {
        return queue.isEmpty() ? f.state().errorMessage.has_value() : !f.state().playlist.isEmpty();
    }));

    // Capturing begins before the press, because the failures are counted from the log lines.
    LogCapture log;
    if (mediaKey)
        f.handler.onPlay();
    else
        wait(engine.togglePlay());
    // Between n attempts lie n - 1 delays, so with three attempts the loop would run for 1 and 2.
    // The clock moves only after a failure is logged; moved earlier, it would run ahead of the
    // delay that the retry waits for.
    for (int attempt = 1; attempt < (queue.isEmpty() ? 0 : PlaybackNotifier::streamAttempts); ++attempt) {
        QVERIFY(f.settle([&] { return log.lines.filter(u"스트림 로드 실패"_s).size() == attempt; }));
        f.clock.advance(f.timings.streamRetryDelay);
    }
    if (!queue.isEmpty())
        QVERIFY(f.settle([&] { return f.state().isPlaying && f.state().currentSong()->id == u"s1"_s; }));
    // Two heartbeat intervals pass, so a periodic heartbeat started by mistake would be seen as
    // well as an immediate one.
    f.clock.advance(f.timings.serverHeartbeatInterval * 2);
    f.roundTrip();

    // Only a "playing" flag is ruled out; the test does not say whether a "not playing" one may
    // arrive.
    QVERIFY2(!f.heartbeats().contains(u'T'), qPrintable(f.heartbeats()));
    QVERIFY(!f.wakeLock.enabled);
    if (queue.isEmpty())
        QVERIFY(!f.state().isPlaying);
}

// A playback the user started moves on by itself to a song whose stream
// never loads: when its last attempt fails nothing plays, so the heartbeats
// end with a last "not playing" and the wake lock is released. The song the
// engine then moves on to starts none.
void TestPlaybackControls::streamThatNeverLoadsEndsTheHeartbeats()
{
    Fixture f;
    const QString s1Stream = DevServer::api(u"/songs/s1/stream"_s);
    // The preload and every attempt of the song start.
    for (int attempt = 0; attempt <= PlaybackNotifier::streamAttempts; ++attempt)
        f.server.enqueue("GET", s1Stream, DevAnswer::error(500, u"INTERNAL"_s));
    f.cacheQueue(testSongs(2), 0);
    auto &engine = f.start();
    QVERIFY(f.settleStarted());
    QVERIFY(f.settle([&] { return f.requestCount("GET", u"/songs/s1/stream"_s) == 1; }));
    f.roundTrip();
    // The failed preload leaves s0 alone in the player, so at its end the engine has to start s1
    // itself, which is the path with the retries.
    QCOMPARE(f.player.sources().size(), 1);
    // Pausing and resuming turns the engine's own start into a playback of the user's, which is
    // what switches on the heartbeats and the wake lock.
    wait(engine.togglePlay());
    wait(engine.togglePlay());
    QVERIFY(f.settle([&] { return f.heartbeats() == u"FT"_s; }));
    QVERIFY(f.wakeLock.enabled);

    LogCapture log;
    f.player.finishCurrent();
    // Lets each failure but the last be followed by its retry delay; the last one needs no delay
    // and is awaited after the loop.
    for (int attempt = 1; attempt < PlaybackNotifier::streamAttempts; ++attempt) {
        QVERIFY(f.settle([&] { return log.lines.filter(u"스트림 로드 실패"_s).size() == attempt; }));
        f.clock.advance(f.timings.streamRetryDelay);
    }
    // The last attempt fails as well. The engine then goes on to the queue's
    // first song, whose preload may ask for this stream once more: the
    // attempts are counted by their failures, the requests at least.
    QVERIFY(f.settle([&] { return log.lines.filter(u"스트림 로드 실패"_s).size() == PlaybackNotifier::streamAttempts; }));
    QVERIFY(f.requestCount("GET", u"/songs/s1/stream"_s) >= 1 + PlaybackNotifier::streamAttempts);
    QVERIFY(f.settle([&] { return f.heartbeats() == u"FTF"_s; }));
    QVERIFY(!f.wakeLock.enabled);

    // From s1, the last of two songs, the engine goes round to index 0. That song plays, yet the
    // heartbeats stay at "FTF", because the user did not start it.
    QVERIFY(f.settle([&] { return f.state().isPlaying && f.state().songIndex == 0; }));
    f.clock.advance(f.timings.serverHeartbeatInterval * 2);
    f.roundTrip();
    QCOMPARE(f.heartbeats(), u"FTF"_s);
    QVERIFY(!f.wakeLock.enabled);
}

void TestPlaybackControls::stopPlaybackEmptiesTheQueue()
{
    Fixture f;
    auto &engine = f.play(3, 1);
    // Both modes are changed so that the comparison with a default PlaybackState below shows that
    // stopping resets them too.
    engine.toggleRepeat();
    engine.toggleShuffle();
    const std::optional<QString> cached = f.preferences.get<QString>(QueueCache::playlistKey);
    QVERIFY(cached);
    f.server.clearRequests();
    f.player.calls.clear();

    wait(engine.stopPlayback());

    QVERIFY(f.state() == PlaybackState());
    QVERIFY(f.player.calls.contains(u"stop"_s));
    QVERIFY(!f.player.playing());
    QVERIFY(!f.handler.playbackState().playing);
    // Only the state is emptied: the cached queue stays as it was in the preferences.
    QCOMPARE(f.preferences.get<QString>(QueueCache::playlistKey), cached);
    // The log names the song that was playing at index 1, so its id has to be taken before the
    // queue is emptied. The request may arrive after stopPlayback() has returned, hence the wait.
    QVERIFY(f.settle([&] { return f.playLogs(u"stop"_s) == QStringList{u"s1"_s}; }));
    QVERIFY(f.settle([&] { return !f.heartbeats().isEmpty(); }));
    f.idle();
    QVERIFY2(!f.heartbeats().contains(u'T'), qPrintable(f.heartbeats()));
    QVERIFY(!f.player.calls.contains(u"play"_s));
}

void TestPlaybackControls::stopPlaybackDropsLateSimilarSongs()
{
    Fixture f;
    // The start on the last song sends this request, so the hold has to come before play().
    DevHold *similar = f.server.holdNext("POST", similarPath);
    auto &engine = f.play(3, 2);
    QVERIFY(f.settle([&] { return similar->hasArrived(); }));

    wait(engine.stopPlayback());
    f.player.calls.clear();
    // The signal shows that the server has sent the answer; idle() below then lets the engine
    // receive it, so the checks do not pass merely because nothing had arrived yet.
    QSignalSpy answered(&f.server, &DevServer::answered);
    similar->release(playlistAnswer(testSongs(4, u"x"_s)));
    QVERIFY(f.settle([&] { return answered.count() > 0; }));
    f.idle();

    QVERIFY(f.state().playlist.isEmpty());
    QVERIFY(f.state() == PlaybackState());
    QCOMPARE(f.player.calls, QStringList());
}

void TestPlaybackControls::stopPlaybackDropsLateServerQueue()
{
    Fixture f;
    // The restore finds no cache and an empty server queue; the auto start
    // then asks again and its answer is held.
    f.server.enqueue("GET", playlistPath, playlistAnswer({}));
    // The queued empty answer serves the restore, which leaves this hold for the request of the
    // auto start.
    DevHold *queue = f.server.holdNext("GET", playlistPath);
    auto &engine = f.start();
    QVERIFY(f.settle([&] { return f.state().errorMessage.has_value(); }));
    QVERIFY(f.state().playlist.isEmpty());

    QCoro::Task<> autoPlay = engine.startAutoPlay();
    QVERIFY(f.settle([&] { return queue->hasArrived(); }));
    wait(engine.stopPlayback());
    queue->release(playlistAnswer(testSongs(3)));
    // The auto start has to finish even though its answer is dropped; a task that never ended
    // would hang here.
    wait(std::move(autoPlay));
    f.idle();

    QVERIFY(f.state() == PlaybackState());
    // A dropped answer must leave no trace: no song loaded and not even a stream requested for the
    // first one.
    QCOMPARE(f.player.calls.filter(u"setSources"_s), QStringList());
    QCOMPARE(f.requestCount("GET", u"/songs/s0/stream"_s), 0);
}

void TestPlaybackControls::stopPlaybackDropsAStartBegunDuringItsStop()
{
    Fixture f;
    auto &engine = f.play(3, 0);
    // An empty set of connections means offline. The queue is kept meanwhile, which gives the
    // engine something to replay when the network returns.
    f.connectivity.set({});
    QVERIFY(f.state().networkDisconnected);
    f.player.calls.clear();

    // The network comes back while the player stops: its replay is for the
    // queue that is being emptied.
    QCoro::Task<> stopping = engine.stopPlayback();
    // The stop has been started but not awaited, so this change reaches the engine between the
    // player's stop and the emptying of the queue.
    f.connectivity.set({ConnectionKind::ethernet});
    wait(std::move(stopping));
    f.idle();

    // The default state also has networkDisconnected off, so the return of the network is recorded
    // although its replay is dropped.
    QVERIFY(f.state() == PlaybackState());
    QCOMPARE(f.player.calls.filter(u"setSources"_s), QStringList());
    QVERIFY(!f.player.playing());
}

void TestPlaybackControls::stopAndReleaseLeavesTheStateAndSendsNothing()
{
    Fixture f;
    auto &engine = f.play(2, 0);
    // The two presses make this a playback of the user's, with heartbeats and wake lock active;
    // otherwise there would be nothing for the release to end.
    wait(engine.togglePlay());
    QVERIFY(f.settle([&] { return f.heartbeats() == u"F"_s; }));
    wait(engine.togglePlay());
    QVERIFY(f.settle([&] { return f.heartbeats() == u"FT"_s; }));
    QVERIFY(f.wakeLock.enabled);
    const PlaybackState before = f.state();
    f.player.calls.clear();

    wait(engine.stopAndRelease());

    // One stop and nothing else: releasing must not pause, seek or load on its way out.
    QCOMPARE(f.player.calls, QStringList{u"stop"_s});
    QVERIFY(!f.handler.playbackState().playing);
    QCOMPARE(f.handler.playbackState().processingState, ProcessingState::idle);
    QVERIFY(!f.wakeLock.enabled);
    f.clock.advance(90s);
    f.idle();
    // Quitting is not a pause: no last heartbeat, and the state still says
    // what was playing.
    QCOMPARE(f.heartbeats(), u"FT"_s);
    QCOMPARE(f.state().isPlaying, true);
    // Compares the whole state, so the queue, the position in it and the modes have to survive as
    // well.
    QVERIFY(f.state() == before);
}

void TestPlaybackControls::playerEventsAreFollowedAgainAfterARelease_data()
{
    QTest::addColumn<bool>("signOut"); // signed out, then the auto start; else a chosen list

    QTest::newRow("a chosen list") << false;
    QTest::newRow("signed out, then the auto start") << true;
}

// The application stayed after all: the next queue's player is followed.
void TestPlaybackControls::playerEventsAreFollowedAgainAfterARelease()
{
    QFETCH(bool, signOut);
    Fixture f;
    auto &engine = f.play(2, 0);
    wait(engine.stopAndRelease());
    f.player.calls.clear();
    // Two ways to a new queue after the release. Each must connect the engine to the player's
    // events again, or the song end and the outside pause below would go unnoticed.
    if (signOut) {
        wait(engine.stopPlayback());
        wait(engine.startAutoPlay());
    } else {
        wait(engine.replacePlaylistAndPlay(testSongs(3, u"r"_s)));
    }
    // At least three, because the auto start may bring a longer queue than the chosen list of
    // three songs.
    QVERIFY(f.settle([&] { return f.startedCurrent() && f.player.sources().size() >= 3; }));
    VirtualClock::drain();
    // Read from the state and not spelled out, since the two rows play different queues.
    const QString second = f.state().playlist.at(1).id;

    f.player.finishCurrent();
    // The index shows that the engine followed the player to the preloaded song; the single log
    // shows that the end was handled once.
    QVERIFY(f.settle([&] { return f.state().songIndex == 1 && f.playLogs(u"complete"_s).size() == 1; }));
    QCOMPARE(f.state().currentSong()->id, second);
    f.player.setPlayingFromOutside(false);
    QVERIFY(!f.state().isPlaying);
}

void TestPlaybackControls::ownStopIsNoSongEnd()
{
    Fixture f;
    auto &engine = f.play(3, 0);
    f.server.clearRequests();
    f.player.calls.clear();

    // While nextSong waits for its stop, the player moves on to the
    // preloaded child; the move belongs to the stop, not to a song end.
    QSignalSpy indexEvents(&f.player, &AudioPlayer::currentIndexChanged);
    // Runs until it waits for the player's stop, and the test goes on from there.
    QCoro::Task<> next = engine.nextSong();
    f.player.finishCurrent();
    // Delivers the player's events only: the stop's completion resumes
    // through the application object and is still pending.
    QCoreApplication::sendPostedEvents(&f.player);
    QCOMPARE(indexEvents.count(), 1);
    // The player has already announced its move, yet the index is unchanged: during its own stop
    // the engine must not take such an event for the end of a song.
    QCOMPARE(f.state().songIndex, 0);
    wait(std::move(next));

    QVERIFY(f.settleStarted());
    // Had both the press and the player's move been counted, the index would be 2 and s1 would
    // have been skipped.
    QCOMPARE(f.state().songIndex, 1);
    // Leaves time for a late reaction to the ignored event, then checks the index again, along
    // with the missing "complete" log and the single load.
    f.idle();
    QCOMPARE(f.state().songIndex, 1);
    QCOMPARE(f.playLogs(u"complete"_s), QStringList());
    QCOMPARE(f.player.calls.count(setSourcesCall), 1);
}

void TestPlaybackControls::replacePlaylistAndPlay()
{
    Fixture f;
    auto &engine = f.play(3, 2);
    // Repeat is switched on to show that a replaced queue keeps the listening mode, while the
    // index goes from 2 back to 0.
    engine.toggleRepeat();
    f.player.calls.clear();
    const QString name = u"저녁 라운지 모음"_s;

    wait(engine.replacePlaylistAndPlay(testSongs(2, u"r"_s), name));

    QVERIFY(f.settle([&] { return f.startedCurrent() && f.player.sources().size() == 2; }));
    QCOMPARE(idsOf(f.state().playlist), (QStringList{u"r0"_s, u"r1"_s}));
    QCOMPARE(f.state().songIndex, 0);
    QCOMPARE(f.state().currentLumolistName, std::optional<QString>(name));
    QCOMPARE(f.state().repeatMode, PlayRepeatMode::all);
    // The new queue and its name are written to the preferences as well, so a later start would
    // restore these songs and not the former ones.
    QCOMPARE(f.cachedIds(), (QStringList{u"r0"_s, u"r1"_s}));
    QCOMPARE(f.preferences.get<QString>(QueueCache::lumolistNameKey), std::optional<QString>(name));

    const PlaybackState before = f.state();
    f.player.calls.clear();
    // An empty list is ignored as a whole: its name is not taken over either, and the current song
    // goes on without a single call to the player.
    wait(engine.replacePlaylistAndPlay({}, u"빈 목록"_s));
    f.idle();
    QVERIFY(f.state() == before);
    QCOMPARE(f.player.calls, QStringList());
}

void TestPlaybackControls::replacementDropsEarlierServerQueue()
{
    Fixture f;
    DevHold *queue = f.server.holdNext("GET", playlistPath);
    auto &engine = f.start();
    // The restore's request is now on its way, so its answer will come after the user's choice and
    // has to lose against it.
    QVERIFY(f.settle([&] { return queue->hasArrived(); }));

    wait(engine.replacePlaylistAndPlay(testSongs(2, u"r"_s)));
    QVERIFY(f.settleStarted());
    QSignalSpy answered(&f.server, &DevServer::answered);
    const qsizetype before = answered.count();
    queue->release(playlistAnswer(testSongs(5, u"x"_s)));
    QVERIFY(f.settle([&] { return answered.count() > before; }));
    f.idle();

    QCOMPARE(idsOf(f.state().playlist), (QStringList{u"r0"_s, u"r1"_s}));
    QCOMPARE(f.state().currentSong()->id, u"r0"_s);
    QVERIFY(f.state().isPlaying);
    // The late answer must not reach the cache either, or the next start would bring back the
    // wrong queue.
    QCOMPARE(f.cachedIds(), (QStringList{u"r0"_s, u"r1"_s}));
}

void TestPlaybackControls::addSongsAppendsOnlyNewOnes()
{
    Fixture f;
    auto &engine = f.play(3, 0);
    const QStringList calls = f.player.calls;
    QSignalSpy changed(&engine, &PlaybackNotifier::stateChanged);

    // s1 and s2 are already in the queue and are passed over; x0 and x1 are added at the end in
    // the order given.
    engine.addSongsToPlaylist({testSong(u"s1"_s), testSong(u"x0"_s), testSong(u"s2"_s), testSong(u"x1"_s)});
    QCOMPARE(idsOf(f.state().playlist), (QStringList{u"s0"_s, u"s1"_s, u"s2"_s, u"x0"_s, u"x1"_s}));
    QCOMPARE(f.state().songIndex, 0);
    // One signal for the whole batch, not one for each song; the second call finds nothing new and
    // emits none.
    QCOMPARE(changed.count(), 1);

    engine.addSongsToPlaylist({testSong(u"s0"_s), testSong(u"x1"_s)});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(f.state().playlist.size(), 5);
    QCOMPARE(f.player.calls, calls);
}

void TestPlaybackControls::playSongJumps()
{
    Fixture f;
    auto &engine = f.play(3, 0);
    const PlaybackState before = f.state();
    f.player.calls.clear();

    // The valid indexes are 0 to 2, so this tries the first one outside on either side. Both are
    // ignored without stopping the current song.
    wait(engine.playSong(-1));
    wait(engine.playSong(3));
    QVERIFY(f.state() == before);
    QCOMPARE(f.player.calls, QStringList());

    wait(engine.playSong(2));
    QVERIFY(f.settleStarted());
    QCOMPARE(f.state().songIndex, 2);
    QCOMPARE(f.state().currentSong()->id, u"s2"_s);
}

void TestPlaybackControls::removeSong_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("stops");
    QTest::addColumn<QString>("plays"); // the song started anew, if any
    QTest::addColumn<bool>("playing");

    // With nothing left to play, the player is stopped, the index goes back to 0 and no other song
    // starts.
    QTest::newRow("the only song") << 1 << 0 << 0 << QStringList() << 0 << true << QString() << false;
    // Removing index 0 shifts s2 from index 2 to 1. The index has to follow, or the state would
    // point past the end while the player carries on undisturbed.
    QTest::newRow("before the current") << 3 << 2 << 0 << QStringList{u"s1"_s, u"s2"_s} << 1 << false << QString()
                                        << true;
    // Index 2 no longer exists after the removal, so the engine falls back to the new last song,
    // s1 at index 1, and starts it.
    QTest::newRow("the current, last of three")
        << 3 << 2 << 2 << QStringList{u"s0"_s, u"s1"_s} << 1 << true << u"s1"_s << true;
    QTest::newRow("after the current") << 3 << 0 << 2 << QStringList{u"s0"_s, u"s1"_s} << 0 << false << QString()
                                       << true;
}

void TestPlaybackControls::removeSong()
{
    QFETCH(int, count);
    QFETCH(int, current);
    QFETCH(int, removed);
    QFETCH(QStringList, remaining);
    QFETCH(int, index);
    QFETCH(bool, stops);
    QFETCH(QString, plays);
    QFETCH(bool, playing);

    Fixture f;
    auto &engine = f.play(count, current);
    f.player.calls.clear();

    wait(engine.removeSongFromPlaylist(removed));
    // Only rows that name a song expect a fresh load. In the others settleStarted() could not
    // succeed, because the calls were cleared and the running song is not loaded again.
    if (!plays.isEmpty()) {
        QVERIFY(f.settleStarted());
        QCOMPARE(f.state().currentSong()->id, plays);
    }
    f.idle();

    QCOMPARE(idsOf(f.state().playlist), remaining);
    QCOMPARE(f.state().songIndex, index);
    QCOMPARE(f.state().isPlaying, playing);
    // The player is stopped only when the current song is removed, and a load follows only if
    // another song takes its place.
    QCOMPARE(f.player.calls.contains(u"stop"_s), stops);
    QCOMPARE(f.player.calls.contains(setSourcesCall), !plays.isEmpty());
    QCOMPARE(f.handler.playbackState().playing, playing);
}

void TestPlaybackControls::removeSongByIdTakesTheFirst()
{
    Fixture f;
    // The id b stands at indexes 1 and 3, both behind the playing song, so the removal changes
    // neither the index nor the playback.
    auto &engine = f.play({testSong(u"a"_s), testSong(u"b"_s), testSong(u"c"_s), testSong(u"b"_s)}, 0);

    engine.removeSongById(u"zz"_s);
    QCOMPARE(idsOf(f.state().playlist), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"b"_s}));

    engine.removeSongById(u"b"_s);
    // removeSongById is not awaited like the removal by index, so the test waits for the shorter
    // queue instead.
    QVERIFY(f.settle([&] { return f.state().playlist.size() == 3; }));
    QCOMPARE(idsOf(f.state().playlist), (QStringList{u"a"_s, u"c"_s, u"b"_s}));
    QCOMPARE(f.state().songIndex, 0);
}

void TestPlaybackControls::editsDuringAStopKeepToTheirSong_data()
{
    // Each edit is "remove:<index>" or "play:<index>"; the second one is made
    // while the first waits for its stop.
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<QString>("plays");

    // The queue is s0 to s3 and s1 plays. Without s1, its successor s2 is next; removing s0 as
    // well moves s2 to index 0, and it still has to be the song that starts.
    QTest::newRow("removing the current, then one before it")
        << 1 << u"remove:1"_s << u"remove:0"_s << QStringList{u"s2"_s, u"s3"_s} << u"s2"_s;
    // Both edits mean s1, the song at index 1 when they were made. Applying the index a second
    // time to the shortened queue would take s2 away.
    QTest::newRow("removing the current twice")
        << 1 << u"remove:1"_s << u"remove:1"_s << QStringList{u"s0"_s, u"s2"_s, u"s3"_s} << u"s2"_s;
    // Removing s1 moves the chosen s2 from index 2 to 1. Starting whatever stands at index 2 after
    // the stop would play s3.
    QTest::newRow("choosing a song, then removing one before it")
        << 0 << u"play:2"_s << u"remove:1"_s << QStringList{u"s0"_s, u"s2"_s, u"s3"_s} << u"s2"_s;
}

void TestPlaybackControls::editsDuringAStopKeepToTheirSong()
{
    QFETCH(int, current);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QStringList, remaining);
    QFETCH(QString, plays);

    Fixture f;
    auto &engine = f.play(4, current);
    f.player.calls.clear();
    // Reads the number after the colon as the index and returns the running task. Every word other
    // than "play" is treated as a removal.
    const auto edit = [&engine](const QString &step) {
        const int index = step.section(u':', 1).toInt();
        return step.startsWith(u"play"_s) ? engine.playSong(index) : engine.removeSongFromPlaylist(index);
    };

    // Neither task is awaited before both have begun, so the second edit falls into the first
    // one's wait for the stop.
    QCoro::Task<> firstEdit = edit(first);
    QCoro::Task<> secondEdit = edit(second);
    wait(std::move(firstEdit));
    wait(std::move(secondEdit));
    QVERIFY(f.settle([&] { return f.startedCurrent() && f.state().currentSong()->id == plays; }));
    // Lets any leftover of the two edits run, so the final checks would notice a second start that
    // replaces the right song.
    f.idle();

    QCOMPARE(idsOf(f.state().playlist), remaining);
    QCOMPARE(f.state().currentSong()->id, plays);
    QVERIFY(f.startedCurrent());
}

void TestPlaybackControls::mediaSessionFollowsAndDrives()
{
    Fixture f;
    // The first song has an artist and the second has none, so the skip below also shows the
    // fallback text.
    f.play({testSong(u"s0"_s, {{u"artist"_s, u"루모 어쿠스틱"_s}}), testSong(u"s1"_s)}, 0);
    QVERIFY(f.startedCurrent());
    QVERIFY(f.handler.mediaItem());
    QCOMPARE(f.handler.mediaItem()->title, u"Song s0"_s);
    QCOMPARE(f.handler.mediaItem()->artist, u"루모 어쿠스틱"_s);
    QVERIFY(f.handler.playbackState().playing);

    f.handler.pause();
    // The session's commands are not awaited as tasks, so each effect is waited for through the
    // state.
    QVERIFY(f.settle([&] { return !f.state().isPlaying; }));
    QVERIFY(!f.handler.playbackState().playing);
    QVERIFY(f.player.calls.contains(u"pause"_s));
    // A pause from the media session counts as the user's, just like one made with the button, and
    // is reported to the server.
    QVERIFY(f.settle([&] { return f.heartbeats() == u"F"_s; }));

    // Pausing what is paused is not a toggle.
    f.player.calls.clear();
    f.handler.pause();
    f.idle();
    QVERIFY(!f.state().isPlaying);
    QCOMPARE(f.player.calls, QStringList());
    QCOMPARE(f.heartbeats(), u"F"_s);

    f.handler.play();
    QVERIFY(f.settle([&] { return f.state().isPlaying; }));
    QVERIFY(f.handler.playbackState().playing);
    // Resuming is a single play call; the song is neither loaded again nor sought.
    QCOMPARE(f.player.calls, QStringList{u"play"_s});

    f.player.calls.clear();
    f.handler.skipToNext();
    // The index alone would not be enough: startedCurrent() also requires that the next song was
    // loaded anew after the calls were cleared.
    QVERIFY(f.settle([&] { return f.state().songIndex == 1 && f.startedCurrent(); }));
    QCOMPARE(f.handler.mediaItem()->title, u"Song s1"_s);
    QCOMPARE(f.handler.mediaItem()->artist, u"LumoMusic"_s);
    QVERIFY(f.handler.playbackState().playing);
}

// A QCoreApplication is enough here, as the player and the media session are driven without a
// window. The include below supplies the meta-object code of the test class.
QTEST_GUILESS_MAIN(TestPlaybackControls)
#include "tst_playback_controls.moc"
