#include "event_round_trip.h"
#include "facility_skip.h"
#include "gst_log_seen.h"
#include "songs_heard.h"
#include "platform/audio_player_contract.h"
#include "task_wait.h"
#include "tone_server.h"

#include "plugins/gst_audio_player.h"
#include "plugins/gst_child_list.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int toneMs = 1500;
// Near enough to the end that a test does not wait long, far enough that
// the hand-over still happens before the end.
constexpr qint64 leftAtTheEnd = 300;

const QString sink = u"fakesink sync=true"_s;

// Short tones from a loopback server, played in real time into a fake sink.
struct GstFixture {
    DevServer server;
    GstAudioPlayer player{sink};

    GstFixture()
    {
        if (!server.start())
            throw std::runtime_error("loopback server did not start");
        serveTones(server, toneMs);
    }

    QUrl tone(const QString &name, std::optional<int> ms = std::nullopt, AudioFormat format = AudioFormat::wav) const
    {
        return toneUrl(server, name, ms, format);
    }

    // Brings the current child close to its end, once its length is known.
    bool nearTheEnd()
    {
        if (!QTest::qWaitFor([this] { return player.durationMs().has_value(); }, 5000))
            return false;
        player.seek(*player.durationMs() - leftAtTheEnd);
        return true;
    }
};

// The contract over tones of one format, encoded as a catalogue encodes it.
class GstHarness : public AudioPlayerHarness {
public:
    explicit GstHarness(AudioFormat format)
        : format(format)
    {
    }
    QString unavailable() override { return missingToneEncoder(format); }
    AudioPlayer &player() override { return f.player; }
    QUrl playable(int n) override { return f.tone(u"tone-%1"_s.arg(n), toneMs, format); }
    qint64 playableLengthMs() override { return toneMs; }
    QUrl unplayable() override
    {
        QUrl url = f.server.rootUrl();
        url.setPath(u"/expired/song.mp3"_s);
        return url;
    }
    void endCurrentChild() override { QVERIFY(f.nearTheEnd()); }
    // The stream runs in real time: until its position has moved on by that
    // much.
    void playOn(qint64 ms) override
    {
        const qint64 until = f.player.positionMs() + ms;
        QVERIFY(QTest::qWaitFor([this, until] { return f.player.positionMs() >= until; }));
    }

    const AudioFormat format;
    GstFixture f;
};

// Before a check that nothing more came of a run that a stop or an error
// ended: both join the streaming threads, so whatever they posted is in the
// player's queue by then. Two trips through the queue deliver it and the
// events its handling posts in turn (a bus message, then the player's event).
bool deliverPosted()
{
    return queuedRoundTrip() && queuedRoundTrip();
}

// Every event of the player as text, in arrival order.
struct EventLog : QStringList {
    explicit EventLog(AudioPlayer &player)
    {
        QObject::connect(&player, &AudioPlayer::currentIndexChanged, &player, [this](std::optional<int> index) {
            append(u"index:"_s + (index ? QString::number(*index) : u"none"_s));
        });
        QObject::connect(&player, &AudioPlayer::durationChanged, &player, [this](std::optional<qint64> length) {
            append(u"duration:"_s + (length ? QString::number(*length) : u"none"_s));
        });
        QObject::connect(&player, &AudioPlayer::positionChanged, &player,
                         [this](qint64 at) { append(u"position:"_s + QString::number(at)); });
        QObject::connect(&player, &AudioPlayer::processingStateChanged, &player, [this](ProcessingState state) {
            append(u"state:"_s + QString::number(int(state)));
        });
        QObject::connect(&player, &AudioPlayer::errorOccurred, &player, [this](AudioErrorCode code, const QString &message) {
            append(u"error:%1:"_s.arg(int(code)) + message);
        });
    }
    QStringList positionsBefore(const QString &event) const
    {
        QStringList found;
        for (const QString &e : *this) {
            if (e == event)
                break;
            if (e.startsWith(u"position:"_s))
                found << e;
        }
        return found;
    }
};

// Sees every error an element posts on its bus, on the thread that posts it
// (GStreamer's error system logs each one as it posts it).
struct ErrorPosts : GstLogSeen {
    ErrorPosts()
        : GstLogSeen("GST_ERROR_SYSTEM", GST_LEVEL_INFO,
                     [](GObject *, const char *text) { return qstrncmp(text, "posting message", 15) == 0; })
    {
    }
};

void startPlaying(GstFixture &f, QList<QUrl> children)
{
    wait(f.player.setSources(std::move(children)));
    f.player.play();
}

} // namespace

// What only the GStreamer player can get wrong: the mapping of its errors,
// the gapless hand-over and its edge cases, the time-out and its lifetime.
class TestGstAudioPlayer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void failedLoadsAreMapped_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<AudioErrorCode>("code");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("not found") << u"/gone.wav"_s << 404 << AudioErrorCode::source << u"Source error"_s;
        QTest::newRow("expired signature") << u"/signed.wav"_s << 403 << AudioErrorCode::source << u"Source error"_s;
        QTest::newRow("not audio") << u"/page.wav"_s << 200 << AudioErrorCode::playback << u"Playback error"_s;
    }

    void failedLoadsAreMapped()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(AudioErrorCode, code);
        QFETCH(QString, prefix);
        GstFixture f;
        f.server.route("GET", path, [status](const DevRequest &) {
            return DevAnswer::raw(status, QByteArray("<html><body>nothing to hear here</body></html>").repeated(40), "text/html");
        });
        QSignalSpy errors(&f.player, &AudioPlayer::errorOccurred);
        QUrl url = f.server.rootUrl();
        url.setPath(path);

        try {
            wait(f.player.setSources({url, f.tone(u"next"_s)}));
            QFAIL("the load did not fail");
        } catch (const AudioPlayerException &failure) {
            QCOMPARE(failure.code, code);
            QVERIFY2(failure.message.startsWith(prefix), qPrintable(failure.message));
        }
        QVERIFY(deliverPosted());
        QCOMPARE(errors.count(), 0);
        QCOMPARE(f.player.processingState(), ProcessingState::idle);
        QCOMPARE(f.player.sources().size(), 2);
    }

    // The index moves when the next child is heard, with its own length,
    // and no position of the next child is reported as the finished one's.
    void childChangesAtItsStreamStart()
    {
        GstFixture f;
        startPlaying(f, {f.tone(u"first"_s), f.tone(u"second"_s, 1000)});
        EventLog events(f.player);
        QVERIFY(f.nearTheEnd());

        QTRY_VERIFY(events.contains(u"index:1"_s));
        const qsizetype switched = events.indexOf(u"index:1"_s);
        QVERIFY2(events.indexOf(u"duration:1000"_s) > switched, qPrintable(events.join(u',')));
        for (const QString &position : events.positionsBefore(u"index:1"_s))
            QVERIFY2(position.section(u':', 1).toLongLong() >= toneMs - leftAtTheEnd - 50, qPrintable(events.join(u',')));
        const auto after = std::find_if(events.begin() + switched, events.end(),
                                        [](const QString &e) { return e.startsWith(u"position:"_s); });
        QVERIFY(after != events.end());
        QVERIFY2(after->section(u':', 1).toLongLong() < 500, qPrintable(events.join(u',')));
        QCOMPARE(f.player.currentIndex(), std::optional<int>(1));
        QCOMPARE(f.player.durationMs(), std::optional<qint64>(1000));
        QVERIFY(f.player.playing());
    }

    void lengthIsTheStreamsRealOne_data()
    {
        QTest::addColumn<AudioFormat>("format");
        for (AudioFormat format : audioFormats)
            QTest::newRow(qPrintable(audioFormatName(format))) << format;
    }

    // A compressed stream over HTTP first reports an estimate of its length
    // (about a second for Ogg/Vorbis): the length published must end at the
    // real one, for the opened child and for the one handed over, and the
    // position must run past the estimate.
    void lengthIsTheStreamsRealOne()
    {
        QFETCH(AudioFormat, format);
        if (const QString missing = missingToneEncoder(format); !missing.isEmpty())
            SKIP_WITHOUT_FACILITY(qPrintable(missing));
        GstFixture f;
        const QUrl first = f.tone(u"first"_s, 5000, format);
        const QUrl second = f.tone(u"second"_s, 3000, format);
        EventLog events(f.player);
        startPlaying(f, {first, second});
        const auto lastLength = [&events] {
            const QStringList lengths = events.filter(u"duration:"_s);
            return lengths.isEmpty() ? -1 : lengths.last().section(u':', 1).toLongLong();
        };
        // Within a frame of the codec (AAC's is 23 ms).
        constexpr qint64 tolerance = 50;
        QTRY_VERIFY2(std::abs(lastLength() - 5000) <= tolerance, qPrintable(events.join(u',')));
        QTRY_VERIFY2(f.player.positionMs() > 1100, qPrintable(events.join(u',')));
        QVERIFY(std::abs(*f.player.durationMs() - 5000) <= tolerance);

        f.player.seek(5000 - leftAtTheEnd);
        QTRY_VERIFY(events.contains(u"index:1"_s));
        QTRY_VERIFY2(std::abs(lastLength() - 3000) <= tolerance, qPrintable(events.join(u',')));
        QTRY_VERIFY2(f.player.positionMs() > 1100, qPrintable(events.join(u',')));
        QVERIFY(std::abs(*f.player.durationMs() - 3000) <= tolerance);
        QCOMPARE(f.player.currentIndex(), std::optional<int>(1));
    }

    void handOverIsSampleExact_data()
    {
        QTest::addColumn<AudioFormat>("format");
        for (AudioFormat format : {AudioFormat::wav, AudioFormat::ogg, AudioFormat::mp3, AudioFormat::m4a})
            QTest::newRow(qPrintable(audioFormatName(format))) << format;
    }

    // Songs follow each other sample for sample, as the catalogue's gapless
    // information says: each one is heard whole, without the encoder's
    // priming or padding (AAC in MP4: its edit list), and the next one's
    // first sample comes right after the last one's, without silence and
    // without overlap (Ogg/Vorbis: its decoder kept a sample past the end).
    void handOverIsSampleExact()
    {
        QFETCH(AudioFormat, format);
        if (const QString missing = missingToneEncoder(format); !missing.isEmpty())
            SKIP_WITHOUT_FACILITY(qPrintable(missing));
        DevServer server;
        QVERIFY(server.start());
        serveTones(server, toneMs);
        SongsHeard heard(false);
        QVERIFY(heard.sink());
        GstAudioPlayer player(heard.sink());
        constexpr int songMs = 1000;
        QList<QUrl> songs;
        for (int i = 0; i < 3; ++i)
            songs << toneUrl(server, u"exact-%1"_s.arg(i), songMs, format);
        EventLog events(player);
        wait(player.setSources(songs));
        // A tone this short fits whole in the pipeline's queues, so playbin
        // hands the second song over while the first is still paused after
        // its load. A state change of the pipeline while playbin builds that
        // song's source reaches it before it has its address ("No URI
        // specified to play from"): the play waits until the second song has
        // been asked for, the sign that its source has its address.
        QVERIFY(QTest::qWaitFor([&] { return !server.requestsTo("GET", songs.at(1).path()).isEmpty(); }, 60000));
        player.play();
        // The end as the player reports it (its other events on failure).
        const QString completed = u"state:%1"_s.arg(int(ProcessingState::completed));
        QVERIFY2(QTest::qWaitFor([&] { return events.contains(completed); }, 60000),
                 qPrintable(QStringList(events.filter(QRegularExpression(u"^(?!position)"_s))).join(u',')));
        QCOMPARE(player.processingState(), ProcessingState::completed);
        // The length is the song's too, not its encoded media's.
        QCOMPARE(player.durationMs(), std::optional<qint64>(songMs));

        const QList<SongsHeard::Song> seen = heard.songs();
        QCOMPARE(seen.size(), songs.size());
        const qint64 rate = heard.rate();
        for (int i = 0; i < seen.size(); ++i) {
            const QString where = u"song %1: %2 samples"_s.arg(i).arg(seen.at(i).samples);
            QVERIFY2(seen.at(i).samples == rate * songMs / 1000, qPrintable(where));
            if (i == 0)
                continue;
            const qint64 gapNs = seen.at(i).firstNs - seen.at(i - 1).endNs;
            QVERIFY2(std::abs(gapNs) * rate < qint64(GST_SECOND) / 2,
                     qPrintable(where + u", %1 samples after the last one"_s.arg(double(gapNs) * rate / GST_SECOND)));
        }
    }

    // The next child failing to open ends the current one as well: the
    // engine must then recover the child that was due.
    void errorOfTheNextChildMovesToItFirst()
    {
        GstFixture f;
        QUrl missing = f.server.rootUrl();
        missing.setPath(u"/gone.wav"_s);
        startPlaying(f, {f.tone(u"first"_s), missing});
        EventLog events(f.player);
        QVERIFY(f.nearTheEnd());

        QTRY_VERIFY(f.player.processingState() == ProcessingState::idle);
        QVERIFY(deliverPosted());
        const QStringList errors = events.filter(u"error:"_s);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith(u"error:%1:Source error"_s.arg(int(AudioErrorCode::source))),
                 qPrintable(errors.first()));
        QVERIFY(events.indexOf(u"index:1"_s) >= 0);
        QVERIFY(events.indexOf(u"index:1"_s) < events.indexOf(errors.first()));
        QCOMPARE(f.player.sources().size(), 2);
        QVERIFY(f.player.playing());
    }

    // playbin plays a child once it has its address; removing it then
    // must still keep it from being heard.
    void removedHandedOverChildIsNotPlayed()
    {
        GstFixture f;
        const QUrl second = f.tone(u"second"_s);
        bool removed = false;
        connect(&f.server, &DevServer::requestReceived, &f.player, [&](const DevRequest &request) {
            // Before the server answers, so the child cannot have started.
            if (request.path == second.path() && !removed) {
                removed = true;
                f.player.removeSource(1);
            }
        });
        startPlaying(f, {f.tone(u"first"_s), second});
        EventLog events(f.player);
        QVERIFY(f.nearTheEnd());

        QTRY_COMPARE(f.player.processingState(), ProcessingState::completed);
        QVERIFY(removed);
        QVERIFY2(!events.contains(u"index:1"_s), qPrintable(events.join(u',')));
        QCOMPARE(f.player.currentIndex(), std::optional<int>(0));
        QCOMPARE(f.player.sources(), QList<QUrl>{f.tone(u"first"_s)});
        QVERIFY(f.player.playing());
    }

    void loadStartsAtTheInitialPosition()
    {
        GstFixture f;
        wait(f.player.setSources({f.tone(u"long"_s, 3000)}, 0, 2200));
        QCOMPARE(f.player.durationMs(), std::optional<qint64>(3000));
        EventLog events(f.player);
        f.player.play();
        QTRY_COMPARE(f.player.processingState(), ProcessingState::completed);
        const QStringList positions = events.filter(u"position:"_s);
        QVERIFY(!positions.isEmpty());
        for (const QString &position : positions)
            QVERIFY2(position.section(u':', 1).toLongLong() >= 2200, qPrintable(events.join(u',')));
        QCOMPARE(positions.last(), u"position:3000"_s);
    }

    // Edits around the current child move its index without reopening it.
    void editsKeepTheCurrentChild()
    {
        GstFixture f;
        wait(f.player.setSources({f.tone(u"a"_s), f.tone(u"b"_s), f.tone(u"c"_s)}, 1));
        EventLog events(f.player);
        f.player.insertSource(0, f.tone(u"z"_s));
        QCOMPARE(f.player.currentIndex(), std::optional<int>(2));
        f.player.removeSource(3);
        f.player.removeSource(0);
        QCOMPARE(f.player.currentIndex(), std::optional<int>(1));
        QCOMPARE(f.player.sources(), (QList<QUrl>{f.tone(u"a"_s), f.tone(u"b"_s)}));
        QTRY_COMPARE(events, (QStringList{u"index:2"_s, u"index:1"_s}));
        QCOMPARE(f.player.processingState(), ProcessingState::ready);
    }

    // A server that takes the connection and never answers must not hold
    // the load (and the engine's switching flag) forever.
    void stalledOpenTimesOut()
    {
        GstFixture f;
        f.player.setOpenTimeout(400ms);
        const QUrl url = f.tone(u"stalled"_s);
        DevHold *hold = f.server.holdNext("GET", url.path());
        try {
            wait(f.player.setSources({url}));
            QFAIL("the load did not fail");
        } catch (const AudioPlayerException &failure) {
            QCOMPARE(failure.code, AudioErrorCode::source);
            QVERIFY(failure.message.startsWith(u"Source error"_s));
        }
        QVERIFY(hold->hasArrived());
        QCOMPARE(f.player.processingState(), ProcessingState::idle);
        hold->release(DevAnswer::empty(404));
    }

    // An error the old stream posted must not reach the caller after it
    // stopped the player.
    void errorOfAStoppedRunIsDropped()
    {
        GstFixture f;
        QUrl missing = f.server.rootUrl();
        missing.setPath(u"/gone.wav"_s);
        startPlaying(f, {f.tone(u"first"_s), missing});
        QSignalSpy errors(&f.player, &AudioPlayer::errorOccurred);
        const ErrorPosts posted;
        std::optional<QCoro::Task<>> stopping;
        connect(&f.server, &DevServer::answered, &f.player, [&](const DevRequest &request, int) {
            if (request.path != missing.path() || stopping)
                return;
            // Sends the answer now and holds this thread until the streaming
            // thread has posted its error: the error is then pending, of the
            // run the stop ends.
            for (QTcpSocket *socket : f.server.findChildren<QTcpSocket *>())
                socket->flush();
            QDeadlineTimer deadline(5000);
            while (!posted.seen() && !deadline.hasExpired())
                QThread::msleep(5);
            stopping.emplace(f.player.stop());
        });
        QVERIFY(f.nearTheEnd());
        QTRY_VERIFY(stopping.has_value());
        QVERIFY2(posted.seen(), "the missing child's error was never posted: the test proved nothing");
        wait(std::move(*stopping));
        QVERIFY(deliverPosted());
        QCOMPARE(errors.count(), 0);
        QCOMPARE(f.player.processingState(), ProcessingState::idle);
        QVERIFY(!f.player.playing());
    }

    // Removing the only child while it opens ends the wait for it.
    void removingTheLoadingChildReleasesTheLoad()
    {
        GstFixture f;
        const QUrl url = f.tone(u"held"_s);
        DevHold *hold = f.server.holdNext("GET", url.path());
        QCoro::Task<> load = f.player.setSources({url});
        QTRY_VERIFY(hold->hasArrived());
        f.player.removeSource(0);
        wait(std::move(load));
        QCOMPARE(f.player.processingState(), ProcessingState::idle);
        QCOMPARE(f.player.currentIndex(), std::nullopt);
        hold->release(DevAnswer::empty(404));
    }

    void stoppedPlayerLetsGoOfTheOutput_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("stop") << u"stop"_s;
        QTest::newRow("clear") << u"clear"_s;
        QTest::newRow("the last child removed") << u"remove"_s;
    }

    // A stop keeps playbin's elements for the next song (the engine stops
    // before every one), not the audio output: a stopped player holds no
    // sound device, and the next song plays through the same sink.
    void stoppedPlayerLetsGoOfTheOutput()
    {
        QFETCH(QString, call);
        DevServer server;
        QVERIFY(server.start());
        serveTones(server, toneMs);
        GstElement *sink = gst_element_factory_make("fakesink", nullptr);
        g_object_set(sink, "sync", TRUE, nullptr);
        // Ours; the player takes the floating one.
        gst_object_ref(sink);
        const auto sinkState = [sink] {
            GstState state = GST_STATE_VOID_PENDING;
            gst_element_get_state(sink, &state, nullptr, 0);
            return state;
        };
        {
            GstAudioPlayer player(sink);
            for (const QString &song : {u"first"_s, u"second"_s}) {
                wait(player.setSources({toneUrl(server, song)}));
                player.play();
                QTRY_VERIFY(player.positionMs() > 0);
                QCOMPARE(sinkState(), GST_STATE_PLAYING);
                if (call == u"stop"_s)
                    wait(player.stop());
                else if (call == u"clear"_s)
                    wait(player.clear());
                else
                    player.removeSource(0);
                QCOMPARE(player.processingState(), ProcessingState::idle);
                QCOMPARE(sinkState(), GST_STATE_NULL);
            }
        }
        gst_object_unref(sink);
    }

    // A caller still waiting for a load resumes when the player goes away.
    void destroyingThePlayerReleasesAWaitingLoad()
    {
        DevServer server;
        QVERIFY(server.start());
        serveTones(server, toneMs);
        const QUrl url = toneUrl(server, u"held"_s);
        DevHold *hold = server.holdNext("GET", url.path());
        auto player = std::make_unique<GstAudioPlayer>(sink);
        QCoro::Task<> load = player->setSources({url});
        QTRY_VERIFY(hold->hasArrived());
        player.reset();
        wait(std::move(load));
        hold->release(DevAnswer::empty(404));
    }
};

namespace {

// A list of three children whose first one is playing: the hand-over of the
// second is driven by hand, as the streaming threads would.
struct PlayingList {
    GstChildList list;

    PlayingList()
    {
        list.replace({QUrl(u"http://127.0.0.1/a"_s), QUrl(u"http://127.0.0.1/b"_s), QUrl(u"http://127.0.0.1/c"_s)});
        list.beginRun(0);
        list.streamStarted();
    }
    GstChildList::Id second() const { return *list.idAt(1); }
};

} // namespace

// The window between a handed-over child's stream start on a streaming
// thread and the UI thread making it current: the pipeline plays it while
// the UI's index still names the one before, so it must still count as
// handed over.
class TestGstChildList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void handOverLastsUntilTheStartIsAcknowledged()
    {
        PlayingList p;
        QCOMPARE(p.list.handOverNext(), std::optional<QByteArray>("http://127.0.0.1/b"));
        QVERIFY(p.list.handOverPending());
        QVERIFY(!p.list.handOverStarted());

        const auto start = p.list.streamStarted();
        QVERIFY(start);
        QCOMPARE(start->id, p.second());
        QVERIFY(start->handedOver);
        QVERIFY(p.list.handOverPending());
        QVERIFY(p.list.isHandedOver(1));
        QVERIFY(p.list.handOverStarted());
        QCOMPARE(p.list.handedOverId(), std::optional<GstChildList::Id>(p.second()));

        p.list.acknowledgeStart(p.second());
        QVERIFY(!p.list.handOverPending());
        QVERIFY(!p.list.isHandedOver(1));
        QVERIFY(!p.list.handOverStarted());
        QCOMPARE(p.list.handedOverId(), std::nullopt);
    }

    void removingTheHandedOverChild_data()
    {
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("acknowledged");
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("on its way") << false << false << true;
        QTest::newRow("started, not acknowledged") << true << false << true;
        QTest::newRow("current") << true << true << false;
    }

    // The removal itself says whether the pipeline has the child: the
    // player must then reopen, or it would play a removed child.
    void removingTheHandedOverChild()
    {
        QFETCH(bool, started);
        QFETCH(bool, acknowledged);
        QFETCH(bool, handedOver);
        PlayingList p;
        p.list.handOverNext();
        if (started)
            p.list.streamStarted();
        if (acknowledged)
            p.list.acknowledgeStart(p.second());

        QVERIFY(!p.list.removeAt(2));
        QCOMPARE(p.list.removeAt(1), handedOver);
        // The pipeline keeps the removed child until a new run.
        QCOMPARE(p.list.handOverPending(), handedOver);
        QCOMPARE(p.list.handOverNext(), std::nullopt);
        p.list.endRun();
        QVERIFY(!p.list.handOverPending());
        QVERIFY(!p.list.handOverStarted());
    }

    void aNewRunForgetsAnUnacknowledgedStart_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("end of the run") << u"endRun"_s;
        QTest::newRow("new run") << u"beginRun"_s;
        QTest::newRow("new children") << u"replace"_s;
        QTest::newRow("cleared") << u"clear"_s;
    }

    void aNewRunForgetsAnUnacknowledgedStart()
    {
        QFETCH(QString, step);
        PlayingList p;
        p.list.handOverNext();
        p.list.streamStarted();
        if (step == u"endRun"_s)
            p.list.endRun();
        else if (step == u"beginRun"_s)
            p.list.beginRun(0);
        else if (step == u"replace"_s)
            p.list.replace(p.list.urls());
        else
            p.list.clear();
        QVERIFY(!p.list.handOverPending());
        QVERIFY(!p.list.handOverStarted());
        QCOMPARE(p.list.handedOverId(), std::nullopt);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int failures = 0;
    for (AudioFormat format : audioFormats) {
        std::printf("The player's contract over %s tones:\n", qPrintable(audioFormatName(format)));
        std::fflush(stdout);
        AudioPlayerContract contract([format] { return std::make_unique<GstHarness>(format); });
        failures += QTest::qExec(&contract, argc, argv);
    }
    TestGstAudioPlayer player;
    TestGstChildList list;
    failures += QTest::qExec(&player, argc, argv);
    failures += QTest::qExec(&list, argc, argv);
    return failures;
}

#include "tst_gst_audio_player.moc"
