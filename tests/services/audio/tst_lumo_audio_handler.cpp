/*
 * Exercises the audio handler from its two sides. The app side publishes a song and a playback
 * state, which the tests read back and count with signal spies; the system side sends commands,
 * which the tests observe through callbacks that append text to a list. Tests that depend on where
 * playback stands pass in a VirtualClock and advance it by hand, so elapsed time is exact.
 * Stopping and task removal return tasks, which are waited for before the resulting state is
 * checked.
 */
#include "services/audio/lumo_audio_handler.h"

#include "log_capture.h"
#include "task_wait.h"
#include "virtual_clock.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The system side reaches the handler through its base.
using Command = std::function<void(MediaSessionHandler &)>;
// Data columns carry values by meta type, so the function wrapper is declared as one to let a
// table row hold a command.
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(std::optional<QUrl>)

namespace {

// A handler whose six callbacks write what they were called with.
struct RecordingHandler {
    // Must stay above the handler: members are built in declaration order and destroyed in
    // reverse, so the clock exists for the handler's whole life.
    VirtualClock clock;
    LumoAudioHandler handler{clock};
    QStringList calls;

    // The callbacks capture this, so a fixture has to stay where it was built; a copy would still
    // write to the first object's list.
    RecordingHandler()
    {
        handler.onPlay = [this] { calls << u"play"_s; };
        handler.onPause = [this] { calls << u"pause"_s; };
        handler.onSkipToNext = [this] { calls << u"next"_s; };
        handler.onSkipToPrevious = [this] { calls << u"previous"_s; };
        // The position becomes part of the text, so seek(42000) is recorded as "seek 42000" and
        // one string comparison checks both the call and its argument.
        handler.onSeek = [this](qint64 positionMs) { calls << u"seek %1"_s.arg(positionMs); };
        handler.onDismiss = [this] { calls << u"dismiss"_s; };
    }
};

} // namespace

class TestLumoAudioHandler : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A missing length has to be published as missing, and an unusable cover as no art at all,
    // while the rest of the song still goes out.
    void publishesTheSong_data()
    {
        QTest::addColumn<QString>("coverUrl");
        QTest::addColumn<std::optional<qint64>>("durationMs");
        QTest::addColumn<std::optional<QUrl>>("artUri");
        QTest::newRow("cover and length") << u"https://cdn.example.com/커버.jpg"_s << std::optional<qint64>(183000)
                                          << std::optional(QUrl(u"https://cdn.example.com/커버.jpg"_s));
        QTest::newRow("length not known yet") << u"https://cdn.example.com/c.jpg"_s << std::optional<qint64>()
                                              << std::optional(QUrl(u"https://cdn.example.com/c.jpg"_s));
        QTest::newRow("no cover") << QString() << std::optional<qint64>(1000) << std::optional<QUrl>();
        // "%ZZ" is not a hex escape. QUrl's default tolerant parsing would repair the percent sign
        // and accept the address, so this row demands more than a default QUrl gives.
        QTest::newRow("bad escape") << u"https://cdn.example.com/%ZZ.jpg"_s << std::optional<qint64>(1000)
                                    << std::optional<QUrl>();
        // QUrl accepts relative references as valid, so the missing scheme needs a check of its
        // own.
        QTest::newRow("no scheme") << u"covers/c.jpg"_s << std::optional<qint64>(1000) << std::optional<QUrl>();
        // A port ends at 65535, so 99999 makes the address invalid although its scheme and path
        // are fine.
        QTest::newRow("bad port") << u"http://cdn:99999/c.jpg"_s << std::optional<qint64>(1000)
                                  << std::optional<QUrl>();
    }

    void publishesTheSong()
    {
        QFETCH(QString, coverUrl);
        QFETCH(std::optional<qint64>, durationMs);
        QFETCH(std::optional<QUrl>, artUri);
        LumoAudioHandler handler;
        QSignalSpy published(&handler, &MediaSessionHandler::mediaItemChanged);
        // Has to exist before the call below, whose log line is checked at the end.
        LogCapture log;

        handler.setCurrentMedia(coverUrl, u"루모 밴드"_s, durationMs, u"아침 커피"_s);

        // One call gives one signal, so listeners don't see a song with only some of its fields
        // changed.
        QCOMPARE(published.count(), 1);
        const std::optional<MediaItem> item = handler.mediaItem();
        QVERIFY(item);
        QCOMPARE(item->id, u"아침 커피"_s);
        QCOMPARE(item->title, u"아침 커피"_s);
        QCOMPARE(item->artist, u"루모 밴드"_s);
        QCOMPARE(item->durationMs, durationMs);
        QCOMPARE(item->artUri, artUri);
        QVERIFY(item->playable);
        QVERIFY(log.lines.contains(u"[LumoAudioHandler] setCurrentMedia: 아침 커피 - 루모 밴드"_s));
    }

    // The id is the title alone: two songs named alike but by different artists get equal ids, so
    // an id can't tell them apart. The other fields must still be replaced.
    void songsWithOneTitleShareTheId()
    {
        LumoAudioHandler handler;
        handler.setCurrentMedia(u"https://cdn.example.com/a.jpg"_s, u"가수 A"_s, 1000, u"봄"_s);
        // Copied out now, because the handler reports the second song after the next call.
        const MediaItem first = *handler.mediaItem();
        handler.setCurrentMedia(u"https://cdn.example.com/b.jpg"_s, u"가수 B"_s, 2000, u"봄"_s);

        QCOMPARE(handler.mediaItem()->id, first.id);
        QCOMPARE(handler.mediaItem()->artist, u"가수 B"_s);
    }

    void publishesThePlayingFlag_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<qint64>("positionMs");
        // The middle button offers the opposite of the current state: pause while playing, play
        // while paused.
        QTest::addColumn<MediaControl>("middle");
        QTest::newRow("playing") << true << qint64(5000) << MediaControl::pause;
        QTest::newRow("paused") << false << qint64(42000) << MediaControl::play;
    }

    void publishesThePlayingFlag()
    {
        QFETCH(bool, playing);
        QFETCH(qint64, positionMs);
        QFETCH(MediaControl, middle);
        LumoAudioHandler handler;
        QSignalSpy published(&handler, &MediaSessionHandler::playbackStateChanged);
        LogCapture log;

        handler.updatePlaybackState(playing, positionMs);

        QCOMPARE(published.count(), 1);
        const MediaPlaybackState state = handler.playbackState();
        QCOMPARE(state.controls, QList<MediaControl>({MediaControl::skipToPrevious, middle, MediaControl::skipToNext}));
        QCOMPARE(state.systemActions,
                 QList<MediaAction>({MediaAction::seek, MediaAction::seekForward, MediaAction::seekBackward}));
        // The indices point into the controls list above; with three controls, 0, 1 and 2 cover
        // all of it.
        QCOMPARE(state.compactControlIndices, QList<int>({0, 1, 2}));
        QCOMPARE(state.processingState, ProcessingState::ready);
        QCOMPARE(state.playing, playing);
        QCOMPARE(state.positionMs, positionMs);
        const QString flag = playing ? u"true"_s : u"false"_s;
        QVERIFY(log.lines.contains(u"[LumoAudioHandler] updatePlaybackState: playing="_s + flag));
    }

    void positionDefaultsToZero()
    {
        LumoAudioHandler handler;
        handler.updatePlaybackState(true, 5000);
        // Leaving the position out means 0, not "keep the last one": the 5000 published before is
        // dropped.
        handler.updatePlaybackState(false);
        QCOMPARE(handler.playbackState().positionMs, 0);
    }

    void stopPublishesIdleOnce()
    {
        // A clock that stands still, so the position does not count on.
        VirtualClock clock;
        LumoAudioHandler handler(clock);
        handler.updatePlaybackState(true, 5000);
        // Created after the first update, so the count below covers what stop() publishes and
        // nothing earlier.
        QSignalSpy published(&handler, &MediaSessionHandler::playbackStateChanged);

        wait(handler.stop());

        QCOMPARE(published.count(), 1);
        const MediaPlaybackState state = handler.playbackState();
        QCOMPARE(state.processingState, ProcessingState::idle);
        QVERIFY(!state.playing);
        // Stopping changes the processing state and the playing flag but keeps the position and
        // the three controls.
        QCOMPARE(state.positionMs, 5000);
        QCOMPARE(state.controls.size(), 3);
    }

    void commandsReachTheirCallback_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("call");
        QTest::newRow("play") << Command([](MediaSessionHandler &h) { h.play(); }) << u"play"_s;
        QTest::newRow("pause") << Command([](MediaSessionHandler &h) { h.pause(); }) << u"pause"_s;
        QTest::newRow("next") << Command([](MediaSessionHandler &h) { h.skipToNext(); }) << u"next"_s;
        QTest::newRow("previous") << Command([](MediaSessionHandler &h) { h.skipToPrevious(); }) << u"previous"_s;
        QTest::newRow("seek") << Command([](MediaSessionHandler &h) { h.seek(42000); }) << u"seek 42000"_s;
    }

    void commandsReachTheirCallback()
    {
        QFETCH(Command, command);
        QFETCH(QString, call);
        RecordingHandler fixture;
        // The handler decides nothing: a play while playing still reaches
        // the engine, which then ignores it.
        fixture.handler.updatePlaybackState(true, 1000);
        // Snapshot taken before the command, to show that a command alone leaves the published
        // state untouched; only the callback is told.
        const MediaPlaybackState before = fixture.handler.playbackState();

        command(fixture.handler);

        QCOMPARE(fixture.calls, QStringList{call});
        QVERIFY(fixture.handler.playbackState() == before);

        // No callbacks are set here, so each command must simply return; an escaping exception
        // would fail the row.
        LumoAudioHandler bare;
        command(bare);
    }

    void relativeSeeksEndInSeek_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<qint64>("positionMs");
        QTest::addColumn<int>("elapsedMs");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<qint64>("target");
        // The default step is ten seconds each way: 5000 + 10000 = 15000.
        QTest::newRow("forward") << false << qint64(5000) << 0 << true << qint64(15000);
        QTest::newRow("backward") << false << qint64(25000) << 0 << false << qint64(15000);
        // 4000 - 10000 would be -6000, so the target is held at 0.
        QTest::newRow("backward near the start") << false << qint64(4000) << 0 << false << qint64(0);
        // 178000 + 10000 = 188000 passes the song's 180000 ms, so the target is held at the
        // length.
        QTest::newRow("forward near the end") << false << qint64(178000) << 0 << true << qint64(180000);
        // The engine publishes at changes only; the position has moved on since.
        QTest::newRow("forward while playing") << true << qint64(5000) << 60000 << true << qint64(75000);
        // 5000 published plus 60000 elapsed is 65000; one step back gives 55000.
        QTest::newRow("backward while playing") << true << qint64(5000) << 60000 << false << qint64(55000);
        // While paused the minute on the clock doesn't count: 5000 + 10000 = 15000.
        QTest::newRow("paused position stays") << false << qint64(5000) << 60000 << true << qint64(15000);
    }

    void relativeSeeksEndInSeek()
    {
        QFETCH(bool, playing);
        QFETCH(qint64, positionMs);
        QFETCH(int, elapsedMs);
        QFETCH(bool, forward);
        QFETCH(qint64, target);
        RecordingHandler fixture;
        fixture.handler.setCurrentMedia(QString(), u"가수"_s, 180000, u"노래"_s);
        fixture.handler.updatePlaybackState(playing, positionMs);
        // Comes after the update, since elapsed time counts from the moment the state was
        // published.
        fixture.clock.advance(std::chrono::milliseconds(elapsedMs));

        MediaSessionHandler &system = fixture.handler;
        if (forward)
            system.seekForward();
        else
            system.seekBackward();

        QCOMPARE(fixture.calls, QStringList{u"seek %1"_s.arg(target)});
    }

    void relativeSeeksUseTheConfiguredIntervals()
    {
        RecordingHandler fixture;
        MediaSessionConfig config;
        config.fastForwardInterval = 30s;
        config.rewindInterval = 5s;
        fixture.handler.applyConfig(config);
        fixture.handler.updatePlaybackState(false, 60000);

        fixture.handler.seekForward();
        // Both steps start from 60000, giving 90000 and 55000: the first seek only reached the
        // callback, and no new position was published in between.
        fixture.handler.seekBackward();

        QCOMPARE(fixture.calls, QStringList({u"seek 90000"_s, u"seek 55000"_s}));
    }

    void taskRemovedDismissesThenStops()
    {
        RecordingHandler fixture;
        fixture.handler.updatePlaybackState(true, 5000);
        std::optional<MediaPlaybackState> atDismiss;
        // Replaces the recording callback with one that captures the state at the moment of
        // dismissal. The optional stays empty if the callback is never called.
        fixture.handler.onDismiss = [&] { atDismiss = fixture.handler.playbackState(); };
        LogCapture log;

        wait(fixture.handler.onTaskRemoved());

        QVERIFY(atDismiss);
        // Still playing at this point, which proves that the callback runs before the stop.
        QVERIFY(atDismiss->playing);
        const MediaPlaybackState state = fixture.handler.playbackState();
        QCOMPARE(state.processingState, ProcessingState::idle);
        QVERIFY(!state.playing);
        QVERIFY(log.lines.contains(u"[LumoAudioHandler] onTaskRemoved — 알림 스와이프 dismiss"_s));

        // Without a dismiss callback the handler must still stop.
        LumoAudioHandler bare;
        bare.updatePlaybackState(true, 5000);
        wait(bare.onTaskRemoved());
        QVERIFY(!bare.playbackState().playing);
    }
};

// Runs with a core application and no GUI, which still provides the event loop. The moc include
// below is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestLumoAudioHandler)
#include "tst_lumo_audio_handler.moc"
