#include "log_capture.h"
#include "playback_fixture.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Kinds = QList<ConnectionKind>;

// A three-song queue restored from the cache, playing its first song.
struct Playing : PlaybackFixture {
    Playing()
    {
        playRestoredQueue();
        player.calls.clear();
        server.clearRequests();
    }

    QList<bool> heartbeats() const
    {
        QList<bool> flags;
        for (const DevRequest &request : server.requestsTo("PUT", DevServer::api(u"/devices/heartbeat"_s)))
            flags << request.json().toObject().value(u"is_playing"_s).toBool();
        return flags;
    }

    // Sends are not serialised, so only how many of each arrived is fixed.
    bool heartbeatsAre(int falses, int trues) const
    {
        const QList<bool> flags = heartbeats();
        return flags.count(false) == falses && flags.count(true) == trues;
    }

    int loads() const { return int(player.calls.filter(u"setSources"_s).size()); }

    // Paused, then resumed by the user, whose resume starts the heartbeats:
    // true once their first false and true have arrived.
    bool resumedByTheUser()
    {
        wait(engine->togglePlay());
        VirtualClock::drain();
        wait(engine->togglePlay());
        VirtualClock::drain();
        return settle([this] { return heartbeatsAre(1, 1); });
    }
};

} // namespace

// The engine follows what happens to its player from outside: the network,
// the sound server, the audio output and the player's own failures.
class TestPlaybackEvents : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void networkLossPausesAndItsReturnReplaysTheSong()
    {
        Playing f;
        f.connectivity.set({});
        QVERIFY(f.state().networkDisconnected);
        QVERIFY(!f.state().isPlaying);
        QVERIFY(f.player.calls.contains(u"pause"_s));

        f.connectivity.set({ConnectionKind::ethernet});
        QVERIFY(!f.state().networkDisconnected);
        // From its start, with a fresh address: a new load of the same song.
        QVERIFY(f.settle([&] { return f.state().isPlaying; }));
        QCOMPARE(f.loads(), 1);
        QCOMPARE(f.state().songIndex, 0);
        QCOMPARE(f.player.positionMs(), 0);
        QCOMPARE(f.requestCount("GET", u"/songs/s0/stream"_s), 1);
        f.idle();
        // The engine's own restart sends no "playing" heartbeat.
        QVERIFY(!f.heartbeats().contains(true));
    }

    void networkChangesWhilePausedChangeNothing()
    {
        Playing f;
        wait(f.engine->togglePlay());
        f.connectivity.set({});
        QVERIFY(!f.state().networkDisconnected);
        f.connectivity.set({ConnectionKind::wifi});
        f.idle();
        QCOMPARE(f.loads(), 0);
    }

    void retryTickFindsTheNetworkBack()
    {
        Playing f;
        f.connectivity.set({ConnectionKind::none});
        QVERIFY(f.state().networkDisconnected);
        // The network comes back without the monitor saying so.
        f.connectivity.kinds = {ConnectionKind::mobile};
        f.clock.advance(59s);
        QVERIFY(f.state().networkDisconnected);
        f.clock.advance(1s);
        QVERIFY(!f.state().networkDisconnected);
        QVERIFY(f.settle([&] { return f.state().isPlaying; }));
    }

    // Stopped while the network is away: nothing is left to retry, whether
    // the network comes back or not.
    void stopPlaybackEndsTheNetworkRetries_data()
    {
        QTest::addColumn<bool>("comesBack");
        QTest::newRow("still offline") << false;
        QTest::newRow("back online") << true;
    }

    void stopPlaybackEndsTheNetworkRetries()
    {
        QFETCH(bool, comesBack);
        Playing f;
        f.connectivity.set({});
        QVERIFY(f.state().networkDisconnected);
        wait(f.engine->stopPlayback());

        LogCapture log;
        if (comesBack)
            f.connectivity.set({ConnectionKind::ethernet});
        f.clock.advance(5min);
        f.idle();
        QCOMPARE(log.lines.filter(u"[Playback] 네트워크 재시도 중..."_s), QStringList());
        QVERIFY(f.state() == PlaybackState());
        QCOMPARE(f.loads(), 0);
    }

    // Wi-Fi goes while a song loads and only mobile data comes back: the
    // replay is refused, and the refused start leaves no loading behind that
    // would keep the controls from starting the song later.
    // The quit dialogs release the engine while the network is lost; its
    // return, or the minute's retry, must not bring the music back.
    void networkReturnAfterAReleasePlaysNothing()
    {
        Playing f;
        f.connectivity.set({});
        QVERIFY(f.state().networkDisconnected);
        wait(f.engine->stopAndRelease());
        f.player.calls.clear();

        f.connectivity.set({ConnectionKind::wifi});
        f.clock.advance(3min);
        f.idle();
        QCOMPARE(f.loads(), 0);
        QVERIFY(!f.player.calls.contains(u"play"_s));
        QVERIFY(!f.player.playing());
    }

    void aStartRefusedForWifiEndsTheLoading()
    {
        PlaybackFixture f;
        f.wifiOnly = true;
        f.cacheQueue(testSongs(2), 1);
        f.server.enqueue("POST", DevServer::api(u"/playlist/next"_s),
                         DevAnswer::data(QJsonObject{{u"songs"_s, QJsonArray()}, {u"total"_s, 0}}));
        f.start();
        QVERIFY(f.settle([&] {
            return f.state().isPlaying && !f.state().isLoadingStream && f.requestCount("POST", u"/playlist/next"_s) == 1;
        }));
        f.idle();
        const QString streamPath = DevServer::api(u"/songs/s0/stream"_s);
        DevHold *held = f.server.holdNext("GET", streamPath);
        f.player.calls.clear();

        // The queue ends; its restart of the first song waits for the address.
        f.player.finishCurrent();
        QVERIFY(f.settle([&] { return held->hasArrived() && f.state().isLoadingStream; }));
        f.connectivity.set({});
        QVERIFY(f.state().networkDisconnected);
        f.connectivity.set({ConnectionKind::mobile});
        QCOMPARE(f.state().errorMessage, std::optional<QString>(u"Wi-Fi 전용 모드입니다. Wi-Fi에 연결해주세요."_s));
        QSignalSpy answered(&f.server, &DevServer::answered);
        held->release(DevAnswer::data(QJsonObject{{u"stream_url"_s, PlaybackFixture::streamUrl(u"s0"_s).toString()},
                                                  {u"expires_in"_s, 300}}));
        QVERIFY(f.settle([&] { return answered.count() > 0; }));
        f.idle();
        QVERIFY(!f.state().isLoadingStream);
        QVERIFY(!f.state().isPlaying);
        QCOMPARE(f.player.calls.filter(u"setSources"_s), QStringList());

        f.connectivity.set({ConnectionKind::wifi});
        wait(f.engine->togglePlay());
        QVERIFY(f.settle([&] { return f.state().isPlaying && !f.state().isLoadingStream; }));
        QCOMPARE(f.player.calls.filter(u"setSources"_s).size(), 1);
        QCOMPARE(f.state().currentSong()->id, u"s0"_s);
    }

    void playerErrors_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<Kinds>("network");
        QTest::addColumn<int>("songIndex");
        QTest::addColumn<bool>("networkLost");
        QTest::newRow("expired address: the same song again")
            << u"Source error: 403"_s << Kinds{ConnectionKind::wifi} << 0 << false;
        QTest::newRow("any other error: the next song")
            << u"Decoder error"_s << Kinds{ConnectionKind::wifi} << 1 << false;
        QTest::newRow("offline: the network-loss mode")
            << u"Source error: unreachable"_s << Kinds{} << 0 << true;
    }

    void playerErrors()
    {
        QFETCH(QString, message);
        QFETCH(Kinds, network);
        QFETCH(int, songIndex);
        QFETCH(bool, networkLost);
        Playing f;
        f.connectivity.kinds = network;

        f.player.emitError(AudioErrorCode::playback, message);
        VirtualClock::drain();

        QCOMPARE(f.state().networkDisconnected, networkLost);
        if (!networkLost)
            QVERIFY(f.settle([&] { return f.loads() == 1 && f.state().isPlaying; }));
        QCOMPARE(f.state().songIndex, songIndex);
        QVERIFY(f.settle([&] { return f.requestCount("POST", u"/play-logs"_s) > 0; }));
        const QJsonObject errorLog = f.server.requestsTo("POST", DevServer::api(u"/play-logs"_s)).first().json().toObject();
        QCOMPARE(errorLog.value(u"play_context"_s).toObject().value(u"error_type"_s).toString(), u"audio_error"_s);
        QCOMPARE(errorLog.value(u"song_id"_s).toString(), u"s0"_s);
    }

    void becomingNoisyPausesOnlyWhilePlaying()
    {
        Playing f;
        QVERIFY(f.resumedByTheUser());

        Q_EMIT f.audioSession.becomingNoisy();
        QVERIFY(!f.state().isPlaying);
        QVERIFY(!f.wakeLock.enabled);
        QVERIFY(f.settle([&] { return f.heartbeatsAre(2, 1); }));

        f.player.calls.clear();
        Q_EMIT f.audioSession.becomingNoisy();
        QVERIFY(f.player.calls.isEmpty());
    }

    void outsidePauseAndResume()
    {
        Playing f;
        f.player.setPlayingFromOutside(false);
        QVERIFY(!f.state().isPlaying);
        f.player.setPlayingFromOutside(true);
        QVERIFY(f.state().isPlaying);
        QVERIFY(f.wakeLock.enabled);
        QVERIFY(f.settle([&] { return f.heartbeatsAre(1, 1); }));
        f.clock.advance(30s);
        QVERIFY(f.settle([&] { return f.heartbeatsAre(1, 2); }));
    }

    // The player's playing flag drops at the engine's own stop before it
    // changes songs while playing; that counts as an outside pause, so a
    // user-started playback's heartbeats end there (the server hears only of
    // playbacks the user started), and the engine's own start of the next
    // song starts none.
    void ownStopBeforeASongChangeEndsTheHeartbeats_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<QString>("nextSong");
        QTest::newRow("next") << u"next"_s << u"s1"_s;
        QTest::newRow("previous") << u"previous"_s << u"s2"_s;
        QTest::newRow("a chosen song") << u"choose"_s << u"s2"_s;
        QTest::newRow("the current song removed") << u"remove"_s << u"s1"_s;
        QTest::newRow("an expired address") << u"source error"_s << u"s0"_s;
    }

    void ownStopBeforeASongChangeEndsTheHeartbeats()
    {
        QFETCH(QString, move);
        QFETCH(QString, nextSong);
        Playing f;
        QVERIFY(f.resumedByTheUser());
        const qsizetype mark = f.player.calls.size();

        if (move == u"next")
            wait(f.engine->nextSong());
        else if (move == u"previous")
            wait(f.engine->prevSong());
        else if (move == u"choose")
            wait(f.engine->playSong(2));
        else if (move == u"remove")
            wait(f.engine->removeSongFromPlaylist(0));
        else
            f.player.emitError(AudioErrorCode::source, u"Source error: 403"_s);
        QVERIFY(f.settle([&] {
            return f.player.calls.mid(mark).contains(u"play"_s) && f.player.playing() && f.state().isPlaying
                && f.player.sources().value(0) == PlaybackFixture::streamUrl(nextSong);
        }));
        QVERIFY(f.settle([&] { return f.heartbeatsAre(2, 1); }));
        QVERIFY(!f.wakeLock.enabled);
        f.clock.advance(60s);
        f.idle();
        QVERIFY(f.heartbeatsAre(2, 1));
    }

    // Only a pause from outside is logged as one. The engine's own stops of
    // a playing player (a move to another song, a queue replacement, a
    // logout's stop) are not, and a logout's stop sends its last heartbeat
    // once. The user's resume started the heartbeats: one false and one true
    // before the cause.
    void onlyAPauseFromOutsideIsLoggedAsOne_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<int>("outsidePauses");
        QTest::addColumn<int>("falses"); // last heartbeats, all told
        QTest::newRow("the sound server's pause") << u"outside"_s << 1 << 2;
        QTest::newRow("next") << u"next"_s << 0 << 2;
        QTest::newRow("a queue replacement") << u"replace"_s << 0 << 2;
        QTest::newRow("a logout's stop") << u"stop"_s << 0 << 2;
        QTest::newRow("signed out") << u"signed out"_s << 0 << 1;
    }

    void onlyAPauseFromOutsideIsLoggedAsOne()
    {
        QFETCH(QString, cause);
        QFETCH(int, outsidePauses);
        QFETCH(int, falses);
        Playing f;
        QVERIFY(f.resumedByTheUser());

        LogCapture log;
        if (cause == u"outside") {
            f.player.setPlayingFromOutside(false);
        } else if (cause == u"next") {
            wait(f.engine->nextSong());
        } else if (cause == u"replace") {
            wait(f.engine->replacePlaylistAndPlay(testSongs(2, u"r"_s), u"새 목록"_s));
        } else if (cause == u"stop") {
            wait(f.engine->stopPlayback());
        } else {
            f.engine->setSignedIn(false);
            QVERIFY(f.settle([&] { return f.state() == PlaybackState(); }));
        }
        if (cause == u"next" || cause == u"replace")
            QVERIFY(f.settle([&] { return f.state().isPlaying && f.player.playing(); }));
        f.idle();

        QCOMPARE(log.lines.filter(u"외부 일시정지 감지"_s).size(), outsidePauses);
        QVERIFY(f.heartbeatsAre(falses, 1));
        QVERIFY(!f.wakeLock.enabled);
    }

    void watchdogMovesOnFromASilentPlayer()
    {
        Playing f;
        f.player.setPlayingFromOutside(false);
        f.player.setPlayingFromOutside(true); // the watchdog runs
        // The player falls idle without a word of error.
        wait(f.player.clear());
        QVERIFY(f.state().isPlaying);

        f.clock.advance(10s);
        QCOMPARE(f.state().songIndex, 1);
        QVERIFY(f.settle([&] { return f.loads() == 1 && f.state().isPlaying; }));
        QCOMPARE(f.player.sources().first(), PlaybackFixture::streamUrl(u"s1"_s));
    }

    void watchdogLeavesAPlayingPlayerAlone()
    {
        Playing f;
        f.player.setPlayingFromOutside(false);
        f.player.setPlayingFromOutside(true);
        f.clock.advance(30s);
        QCOMPARE(f.state().songIndex, 0);
        QCOMPARE(f.loads(), 0);
    }
};

QTEST_GUILESS_MAIN(TestPlaybackEvents)
#include "tst_playback_events.moc"
