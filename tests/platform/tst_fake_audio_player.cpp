/*
 * Runs the shared player contract against FakeAudioPlayer, then tests the controls that only the
 * fake has. FakeHarness maps the contract's needs to those controls: ending a child, moving the
 * position, making a load fail. The fake's events are queued, so the tests raise them, look at
 * what has not yet arrived, and then call VirtualClock::drain() to deliver them. main() runs both
 * test objects in one program.
 */
#include "audio_player_contract.h"
#include "fake_audio_player.h"
#include "task_wait.h"
#include "virtual_clock.h"

#include <QSignalSpy>
#include <QTest>

namespace {
class FakeHarness : public AudioPlayerHarness {
public:
    AudioPlayer &player() override { return fake; }
    QUrl playable(int n) override { return QUrl(QStringLiteral("https://cdn.test/song-%1.mp3").arg(n)); }
    // The same length holds for the playable children, as the harness sets no other for them.
    qint64 playableLengthMs() override { return fake.defaultDurationMs; }
    QUrl unplayable() override
    {
        const QUrl url(QStringLiteral("https://cdn.test/expired.mp3"));
        // The failure is registered before the URL is handed out, so the load that follows is
        // bound to meet it.
        fake.failLoad(url);
        return url;
    }
    void endCurrentChild() override { fake.finishCurrent(); }
    void playOn(qint64 ms) override { fake.advancePosition(ms); }

    FakeAudioPlayer fake;
};
} // namespace

// What the fake adds to the contract: the test's controls and the record of
// calls that engine tests assert on.
class TestFakeAudioPlayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An error raised by the old stream must not reach the engine after it
    // stopped the player to start another song.
    void eventsOfAStoppedStreamAreDropped_data()
    {
        QTest::addColumn<int>("teardown");
        QTest::newRow("stop") << 0;
        QTest::newRow("clear") << 1;
        QTest::newRow("new sources") << 2;
    }
    void eventsOfAStoppedStreamAreDropped()
    {
        QFETCH(int, teardown);
        FakeAudioPlayer player;
        wait(player.setSources({QUrl(QStringLiteral("a")), QUrl(QStringLiteral("b"))}));
        player.play();
        // Delivers what the load and play() queued, so that the spies made next count only later
        // events.
        VirtualClock::drain();
        QSignalSpy errors(&player, &AudioPlayer::errorOccurred);
        QSignalSpy positions(&player, &AudioPlayer::positionChanged);
        QSignalSpy playing(&player, &AudioPlayer::playingChanged);

        player.advancePosition(1000);
        // The position and the error are still queued at this point, because the event loop does
        // not run before the teardown begins.
        player.emitError(AudioErrorCode::playback, QStringLiteral("Playback error: decoder"));
        if (teardown == 0)
            wait(player.stop());
        else if (teardown == 1)
            wait(player.clear());
        else
            wait(player.setSources({QUrl(QStringLiteral("c"))}));
        VirtualClock::drain();

        QCOMPARE(errors.count(), 0);
        // New sources may report a position of their own, so with them a count of 0 cannot be
        // asked for.
        if (teardown != 2)
            QCOMPARE(positions.count(), 0);
        // Only stop() ends the intent to play and reports it once; clear() and new sources keep
        // it.
        QCOMPARE(playing.count(), teardown == 0 ? 1 : 0);
    }

    void errorWhilePlayingLeavesItIdleWithItsChildren()
    {
        FakeAudioPlayer player;
        wait(player.setSources({QUrl(QStringLiteral("a")), QUrl(QStringLiteral("b"))}));
        player.play();
        QSignalSpy errors(&player, &AudioPlayer::errorOccurred);
        player.emitError(AudioErrorCode::source, QStringLiteral("Source error: 403"));
        // Nothing arrives inside the call itself; the same spy shows one error after the drain.
        QCOMPARE(errors.count(), 0);
        VirtualClock::drain();
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(1).toString(), QStringLiteral("Source error: 403"));
        QCOMPARE(player.processingState(), ProcessingState::idle);
        QCOMPARE(player.sources().size(), 2);
        QVERIFY(player.playing());
    }

    void positionStaysWithinTheChild()
    {
        FakeAudioPlayer player;
        // The length is set before the load, which is when the child becomes current with it.
        player.durations.insert(QUrl(QStringLiteral("a")), 2000);
        wait(player.setSources({QUrl(QStringLiteral("a"))}, 0, 500));
        QCOMPARE(player.durationMs(), std::optional<qint64>(2000));
        QCOMPARE(player.positionMs(), 500);
        player.advancePosition(1000);
        QCOMPARE(player.positionMs(), 1500);
        // 1500 + 5000 would be 6500, so the position is held at the length of 2000.
        player.advancePosition(5000);
        QCOMPARE(player.positionMs(), 2000);
    }

    // Inserting before the current child moves its index without a new
    // length; removing the current one makes the next child current.
    void editsKeepTheCurrentChild()
    {
        FakeAudioPlayer player;
        player.durations.insert(QUrl(QStringLiteral("c")), 1234);
        wait(player.setSources({QUrl(QStringLiteral("a")), QUrl(QStringLiteral("b")), QUrl(QStringLiteral("c"))}, 1));
        // The list becomes z, a, b, c and b moves from 1 to 2. Removing 2 then leaves z, a, c, so
        // the index stays 2 but now means c with its length of 1234. Removing 0 shifts c down to
        // 1.
        player.insertSource(0, QUrl(QStringLiteral("z")));
        QCOMPARE(player.currentIndex(), std::optional<int>(2));
        QCOMPARE(player.sources().at(2), QUrl(QStringLiteral("b")));
        player.removeSource(2);
        QCOMPARE(player.currentIndex(), std::optional<int>(2));
        QCOMPARE(player.sources().at(2), QUrl(QStringLiteral("c")));
        QCOMPARE(player.durationMs(), std::optional<qint64>(1234));
        player.removeSource(0);
        QCOMPARE(player.currentIndex(), std::optional<int>(1));
    }

    void recordsEveryCall()
    {
        FakeAudioPlayer player;
        wait(player.setSources({QUrl(QStringLiteral("a"))}, 0, 0));
        player.addSource(QUrl(QStringLiteral("b")));
        player.play();
        player.seek(3000, 1);
        player.pause();
        wait(player.stop());
        player.removeSource(1);
        wait(player.clear());
        // The entries hold the arguments: setSources gives the number of children, then @ the
        // start index and + the start position, and seek gives the position @ the child. Changing
        // a format breaks the tests that compare these strings.
        QCOMPARE(player.calls,
                 (QStringList{QStringLiteral("setSources:1@0+0"), QStringLiteral("addSource:b"), QStringLiteral("play"), QStringLiteral("seek:3000@1"),
                              QStringLiteral("pause"), QStringLiteral("stop"), QStringLiteral("removeSource:1"), QStringLiteral("clear")}));
    }

    // The sound server's pause is the one change of the intent that no call
    // caused; the engine reads it as an outside pause.
    void outsidePauseChangesTheIntent()
    {
        FakeAudioPlayer player;
        wait(player.setSources({QUrl(QStringLiteral("a"))}));
        player.play();
        VirtualClock::drain();
        // The spy is created after the drain, so the change caused by play() is not counted along
        // with the outside pause.
        QSignalSpy playing(&player, &AudioPlayer::playingChanged);
        player.outsidePause();
        VirtualClock::drain();
        QCOMPARE(playing.count(), 1);
        QCOMPARE(playing.at(0).at(0).toBool(), false);
        // The record of calls stays free of "pause", which is how a test can tell an outside pause
        // from one it asked for.
        QVERIFY(!player.calls.contains(QStringLiteral("pause")));
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The factory makes a new harness, and with it a new fake, each time it is called, so failures
    // and lengths set in one test do not reach the next.
    AudioPlayerContract contract([] { return std::make_unique<FakeHarness>(); });
    TestFakeAudioPlayer fake;
    int failures = QTest::qExec(&contract, argc, argv);
    // qExec() returns the number of failed tests; adding both makes the exit code non-zero when
    // either object has a failure.
    failures += QTest::qExec(&fake, argc, argv);
    return failures;
}

#include "tst_fake_audio_player.moc"
