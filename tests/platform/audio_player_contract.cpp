/*
 * Checks the order and content of the events an AudioPlayer sends, against whatever player the
 * harness factory supplies. init() builds a new harness per run and turns the player's signals
 * into strings in _events, with lengths kept apart in _lengths. A test usually brings the player
 * to a known playing state with loadAndPlay(), which empties _events, then makes one call and
 * reads the log. What counts is the position of an entry relative to the call or to the "done"
 * mark, so clearing the log at the right moment is part of each check.
 */
#include "audio_player_contract.h"

#include "facility_skip.h"
#include "task_wait.h"

#include <QCoreApplication>
#include <QTest>

namespace {
// The words returned here become part of the "state:" entries that the tests compare literally, so
// changing one means changing the expected strings as well.
QString stateName(ProcessingState state)
{
    switch (state) {
    case ProcessingState::idle: return QStringLiteral("idle");
    case ProcessingState::loading: return QStringLiteral("loading");
    case ProcessingState::buffering: return QStringLiteral("buffering");
    case ProcessingState::ready: return QStringLiteral("ready");
    case ProcessingState::completed: return QStringLiteral("completed");
    }
    return {};
}

// Marks the moment the awaited call completes among the events.
QCoro::Task<> marking(QCoro::Task<> call, QStringList *events)
{
    // The mark is appended as soon as the awaited call resumes this coroutine, so entries before
    // "done" were delivered while the caller was still waiting.
    co_await std::move(call);
    events->append(QStringLiteral("done"));
}

enum class Call { play, pause, seek, seekToChild, setSources };
enum class Awaited { setSources, stop, clear };
} // namespace

// Qt Test calls this before each test function and before each row of a data-driven one, so no
// player state or log entry carries over from one row to the next.
void AudioPlayerContract::init()
{
    _harness = _factory();
    if (const QString reason = _harness->unavailable(); !reason.isEmpty())
        SKIP_WITHOUT_FACILITY(qPrintable(reason));
    _events.clear();
    _lengths.clear();
    AudioPlayer *p = &player();
    connect(p, &AudioPlayer::playingChanged, this, [this](bool on) { _events.append(on ? QStringLiteral("playing:true") : QStringLiteral("playing:false")); });
    connect(p, &AudioPlayer::playerStateChanged, this, [this](bool on, ProcessingState state) {
        _events.append(QStringLiteral("state:") + (on ? QStringLiteral("playing/") : QStringLiteral("paused/")) + stateName(state));
    });
    connect(p, &AudioPlayer::currentIndexChanged, this, [this](std::optional<int> index) {
        _events.append(QStringLiteral("index:") + (index ? QString::number(*index) : QStringLiteral("none")));
    });
    // The value is left out because it depends on timing; the log shows only that a position was
    // reported.
    connect(p, &AudioPlayer::positionChanged, this, [this](qint64) { _events.append(QStringLiteral("position")); });
    // Lengths go to their own list, so a late length report cannot count as the event that
    // eventsComeAfterTheCall() waits for.
    connect(p, &AudioPlayer::durationChanged, this, [this](std::optional<qint64> length) { _lengths.append(length); });
    connect(p, &AudioPlayer::errorOccurred, this, [this](AudioErrorCode, const QString &message) { _events.append(QStringLiteral("error:") + message); });
}

void AudioPlayerContract::cleanup()
{
    _harness.reset();
}

void AudioPlayerContract::settle()
{
    // A handler run in one pass may post more work, so several passes are made to let short chains
    // of queued events play out.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

void AudioPlayerContract::loadAndPlay(QList<QUrl> children)
{
    wait(player().setSources(std::move(children)));
    player().play();
    QTRY_VERIFY(player().playing());
    settle();
    // Drops the events of loading and starting, so that the log begins with the caller's own step.
    // _lengths is kept, because the child's length may already have been reported during the load.
    _events.clear();
}

void AudioPlayerContract::eventsComeAfterTheCall_data()
{
    QTest::addColumn<Call>("call");
    QTest::newRow("play") << Call::play;
    QTest::newRow("pause") << Call::pause;
    QTest::newRow("seek") << Call::seek;
    QTest::newRow("seek to another child") << Call::seekToChild;
    QTest::newRow("new sources") << Call::setSources;
}

// An event sent inside the call would reach the engine before it has
// published its own change, and its own play would look like an outside
// resume.
void AudioPlayerContract::eventsComeAfterTheCall()
{
    QFETCH(Call, call);
    loadAndPlay({_harness->playable(0), _harness->playable(1)});

    // Keeps the task of setSources() unawaited until the log has been checked; awaiting it earlier
    // would run the event loop and let queued events in.
    std::optional<QCoro::Task<>> pending;
    switch (call) {
    case Call::play:
        // The player is already playing, so play() would change nothing. It is paused first, and
        // the pause's events are cleared from the log.
        player().pause();
        QTRY_VERIFY(_events.contains(QStringLiteral("playing:false")));
        _events.clear();
        player().play();
        break;
    case Call::pause: player().pause(); break;
    case Call::seek: player().seek(500); break;
    case Call::seekToChild: player().seek(0, 1); break;
    case Call::setSources: pending.emplace(player().setSources({_harness->playable(1)})); break;
    }
    // The event loop has not run since the call, so an entry here could only have been sent from
    // inside it. The next line then proves that the event does come.
    QCOMPARE(_events, QStringList());
    QTRY_VERIFY(!_events.isEmpty());
    if (pending)
        wait(std::move(*pending));
}

void AudioPlayerContract::awaitedCallsCompleteAfterTheirEvents_data()
{
    QTest::addColumn<Awaited>("call");
    QTest::addColumn<QStringList>("mustComeBefore");
    QTest::addColumn<QStringList>("mustNotCome");
    QTest::newRow("new sources") << Awaited::setSources << QStringList{QStringLiteral("index:0"), QStringLiteral("state:playing/ready")} << QStringList{};
    QTest::newRow("stop") << Awaited::stop << QStringList{QStringLiteral("playing:false"), QStringLiteral("state:paused/idle")} << QStringList{};
    // Clearing empties the player but leaves the wish to play, hence playing/idle here where stop
    // gives paused/idle.
    QTest::newRow("clear") << Awaited::clear << QStringList{QStringLiteral("index:none"), QStringLiteral("state:playing/idle")}
                           << QStringList{QStringLiteral("playing:false")};
}

// The engine holds its switching flag exactly while it awaits these calls;
// their events must reach it before the flag drops.
void AudioPlayerContract::awaitedCallsCompleteAfterTheirEvents()
{
    QFETCH(Awaited, call);
    QFETCH(QStringList, mustComeBefore);
    QFETCH(QStringList, mustNotCome);
    loadAndPlay({_harness->playable(0), _harness->playable(1)});
    if (call == Awaited::setSources) {
        // Start from another child so that the index changes.
        wait(player().setSources({_harness->playable(1)}, 0));
        // This load starts at child 1, so the call under test, which starts at child 0, has a
        // change to report as "index:0".
        wait(player().setSources({_harness->playable(0), _harness->playable(1)}, 1));
        settle();
        _events.clear();
    }

    QCoro::Task<> task = call == Awaited::stop ? player().stop()
                       : call == Awaited::clear ? player().clear()
                                                : player().setSources({_harness->playable(0), _harness->playable(1)}, 0);
    wait(marking(std::move(task), &_events));

    const qsizetype done = _events.indexOf(QStringLiteral("done"));
    QVERIFY(done >= 0);
    for (const QString &event : mustComeBefore) {
        const qsizetype at = _events.indexOf(event);
        // indexOf() gives -1 for a missing event, which would also be less than done, so presence
        // is tested as well as order.
        QVERIFY2(at >= 0 && at < done, qPrintable(event + QStringLiteral(" in ") + _events.join(u',')));
    }
    for (const QString &event : mustNotCome)
        QVERIFY2(!_events.contains(event), qPrintable(_events.join(u',')));
}

// A failed load is reported once, by the awaited call; an error event as
// well would start a second recovery.
void AudioPlayerContract::failedLoadOnlyThrows()
{
    try {
        wait(player().setSources({_harness->unplayable()}));
        QFAIL("the load did not fail");
    } catch (const AudioPlayerException &failure) {
        QCOMPARE(failure.code, AudioErrorCode::source);
        QVERIFY(failure.message.startsWith(QStringLiteral("Source error")));
    }
    // An error event could still be queued when the exception arrives; it is given time to show up
    // before the log is searched.
    settle();
    for (const QString &event : std::as_const(_events))
        QVERIFY2(!event.startsWith(QStringLiteral("error:")), qPrintable(event));
    QCOMPARE(player().processingState(), ProcessingState::idle);
}

void AudioPlayerContract::endOfLastChildIsCompletedWhilePlaying()
{
    loadAndPlay({_harness->playable(0), _harness->playable(1)});

    _harness->endCurrentChild();
    QTRY_VERIFY(_events.contains(QStringLiteral("index:1")));
    QCOMPARE(player().currentIndex(), std::optional<int>(1));
    // Moving on to the next child must not look like a pause, not even for a moment, so the whole
    // log is searched and not just the present state.
    QVERIFY(!_events.contains(QStringLiteral("playing:false")));

    _events.clear();
    _harness->endCurrentChild();
    QTRY_VERIFY(_events.contains(QStringLiteral("state:playing/completed")));
    QCOMPARE(player().processingState(), ProcessingState::completed);
    // Completion is a processing state; the intent to play outlives it.
    QVERIFY(player().playing());
    QVERIFY(!_events.contains(QStringLiteral("playing:false")));
}

void AudioPlayerContract::childAddedWhilePlayingIsPlayedNext()
{
    loadAndPlay({_harness->playable(0)});
    player().addSource(_harness->playable(1));
    QCOMPARE(player().sources().size(), 2);

    _harness->endCurrentChild();
    QTRY_VERIFY(_events.contains(QStringLiteral("index:1")));
    QCOMPARE(player().currentIndex(), std::optional<int>(1));
    // A completed state would mean that the player ran to the end of the old one-child list before
    // it noticed the addition.
    QVERIFY(!_events.contains(QStringLiteral("state:playing/completed")));
}

// The length published ends at the child's real one (a compressed stream's
// first estimate can be far off), for the child opened and the one that
// follows it, and the position runs on past where such an estimate would
// have stopped it.
void AudioPlayerContract::lengthAndPositionAreTheChilds()
{
    const qint64 length = _harness->playableLengthMs();
    // About a frame of the codec (AAC's is 23 ms).
    constexpr qint64 tolerance = 50;
    const auto lastLengthIsTheChilds = [&] {
        // Only the latest report counts, so a wrong first estimate is forgiven once it is
        // corrected. An empty list or a report without a length does not pass.
        return !_lengths.isEmpty() && _lengths.last() && std::abs(*_lengths.last() - length) <= tolerance;
    };
    loadAndPlay({_harness->playable(0), _harness->playable(1)});
    for (int child = 0; child < 2; ++child) {
        QTRY_VERIFY2(lastLengthIsTheChilds(), qPrintable(QString::number(_lengths.isEmpty() ? -1 : _lengths.last().value_or(-1))));
        QVERIFY(player().durationMs() && std::abs(*player().durationMs() - length) <= tolerance);
        // From the child's start, paused on the way there: a loaded machine
        // can see the length so late that too little of the child is left
        // to play on through.
        player().pause();
        QTRY_VERIFY(!player().playing());
        player().seek(0);
        QTRY_VERIFY2(player().positionMs() <= tolerance, qPrintable(QString::number(player().positionMs())));
        const qint64 from = player().positionMs();
        player().play();
        QTRY_VERIFY(player().playing());
        // For a 3000 ms child this plays on for 2000 ms and then expects at least 1500 ms of
        // progress, which leaves 500 ms for a slow start. Measuring from the position after the
        // seek allows for one that did not land exactly on 0.
        _harness->playOn(length * 2 / 3);
        QTRY_VERIFY2(player().positionMs() >= from + length / 2, qPrintable(QString::number(player().positionMs())));
        QVERIFY(player().positionMs() <= length + tolerance);
        // Only the first child is ended here, to bring the second one up for the next pass.
        if (child == 0) {
            _harness->endCurrentChild();
            QTRY_COMPARE(player().currentIndex(), std::optional<int>(1));
        }
    }
}

void AudioPlayerContract::clearKeepsTheIntent()
{
    loadAndPlay({_harness->playable(0)});
    wait(player().clear());
    QCOMPARE(player().currentIndex(), std::nullopt);
    QCOMPARE(player().processingState(), ProcessingState::idle);
    QVERIFY(player().sources().isEmpty());
    QVERIFY(player().playing());
}
