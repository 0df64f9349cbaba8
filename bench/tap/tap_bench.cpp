// Tap to sound: the time from a command to the first sample the sink
// renders. The real PlaybackNotifier drives the real GstAudioPlayer into an
// appsink that renders on the clock (sync=true), as a sound card would;
// the songs are 30 s tones served over loopback HTTP by the dev server (in
// this process), so that no song ends during a measurement. The commands:
//  - MPRIS Next over the session bus (the real MprisMediaSession on the
//    engine's audio handler, called from a second bus connection as the
//    desktop calls it), to the next song once the engine has preloaded it
//    as the player's next child, and, with shuffle on, to a song outside
//    the preloaded ones;
//  - MPRIS Play and PlayPause after a pause;
//  - a song chosen in the queue (the engine call of the queue page's row),
//    outside the preloaded ones.
// Beside them, two references of a warm bare playbin with the same sink:
//  - the open: from NULL, set_state(PLAYING) of an address to its first
//    sample, with playbin's default flags and with the flags the player
//    sets (and the resume from PAUSED);
//  - the switch: a playbin with the player's flags that is playing a song
//    stops it, takes the next address and goes to PLAYING, timed from the
//    stop to the new stream's first sample; the stop to READY, as the player
//    stops (the streaming threads end, playbin keeps its elements), and to
//    NULL (which tears those down too), taking turns. The switch to READY
//    is what a command that changes the song must do, so the engine's Next
//    and chosen song are judged against it (within 1.5x); their ratio to
//    the open is printed beside it.
//
// Every command is timed in steady-clock time from its send. For the
// engine's commands it also prints where the time goes: the command at the
// engine, the old song's stop delivered, the stream address asked for and
// answered by the server, the audio file asked for, the first buffer at the
// sink (preroll, before PLAYING), the player ready on the UI thread, the
// player told to play, the first sample.
//
//   tap_bench [commands per kind]      (default 20)
#include "clocked_app_sink.h"
#include "playback_fixture.h"

#include "bench_stats.h"
#include "media_answer.h"
#include "tone_server.h"

#include "plugins/gst_audio_player.h"
#include "plugins/mpris_media_session.h"
#include "plugins/qsettings_preferences.h"
#include "utils/async.h"
#include "utils/log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFile>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QThread>

#include <gst/app/gstappsink.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Steady = std::chrono::steady_clock;

constexpr int songMs = 30'000;
constexpr int queueLength = 40;
// How long a song plays after its command before the next command: the
// start-up work of the song (play log, preload, similar songs) is done.
constexpr int playsMs = 600;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch()).count();
}

// The moments of one command, in steady nanoseconds; 0 until seen. The sink
// fields are written on the streaming thread.
struct Marks {
    std::atomic<bool> armed{false};
    // Only samples of a stream that starts after the command count (the old
    // song plays on until the engine stops it).
    std::atomic<bool> needsNewStream{true};
    std::atomic<bool> newStream{false};
    std::atomic<qint64> sentNs{0};
    std::atomic<qint64> receivedNs{0};
    std::atomic<qint64> stoppedNs{0};
    std::atomic<qint64> askedNs{0};
    std::atomic<qint64> streamNs{0};
    std::atomic<qint64> mediaNs{0};
    std::atomic<qint64> prerollNs{0};
    std::atomic<qint64> readyNs{0};
    std::atomic<qint64> playNs{0};
    std::atomic<qint64> firstNs{0};
    std::atomic<qint64> lastSampleNs{0};

    void arm(bool newStreamOnly)
    {
        armed = false;
        needsNewStream = newStreamOnly;
        newStream = false;
        for (auto *mark : {&receivedNs, &stoppedNs, &askedNs, &streamNs, &mediaNs, &prerollNs, &readyNs, &playNs, &firstNs})
            *mark = 0;
        sentNs = nowNs();
        armed = true;
    }

    // Sets a mark once per command.
    void mark(std::atomic<qint64> &at)
    {
        qint64 unset = 0;
        if (armed)
            at.compare_exchange_strong(unset, nowNs());
    }

    bool counts() const { return armed && (!needsNewStream || newStream); }

    static GstPadProbeReturn onEvent(GstPad *, GstPadProbeInfo *info, gpointer data)
    {
        auto *self = static_cast<Marks *>(data);
        if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_STREAM_START && self->armed)
            self->newStream = true;
        return GST_PAD_PROBE_OK;
    }

    static GstFlowReturn onPreroll(GstAppSink *sink, gpointer data)
    {
        auto *self = static_cast<Marks *>(data);
        if (GstSample *sample = gst_app_sink_pull_preroll(sink))
            gst_sample_unref(sample);
        if (self->counts())
            self->mark(self->prerollNs);
        return GST_FLOW_OK;
    }

    static GstFlowReturn onSample(GstAppSink *sink, gpointer data)
    {
        auto *self = static_cast<Marks *>(data);
        GstSample *sample = gst_app_sink_pull_sample(sink);
        if (!sample)
            return GST_FLOW_ERROR;
        self->lastSampleNs = nowNs();
        if (self->counts())
            self->mark(self->firstNs);
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }
};

// An appsink rendering on the clock that reports to the marks.
GstElement *makeSink(Marks &marks)
{
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = &Marks::onPreroll;
    callbacks.new_sample = &Marks::onSample;
    return makeClockedAppSink(callbacks, &marks, &Marks::onEvent);
}

template <typename Condition>
bool runUntil(Condition condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    return true;
}

void runFor(int ms)
{
    runUntil([] { return false; }, ms);
}

QString loadAverage()
{
    QFile file(u"/proc/loadavg"_s);
    if (!file.open(QIODevice::ReadOnly))
        return u"?"_s;
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}

// One command's figures in milliseconds from its send; negative when the
// stage was not seen.
struct Timing {
    double first = -1;
    double received = -1;
    double stopped = -1;
    double asked = -1;
    double stream = -1;
    double media = -1;
    double preroll = -1;
    double ready = -1;
    double play = -1;
};

double since(qint64 fromNs, qint64 atNs)
{
    return atNs ? double(atNs - fromNs) / 1e6 : -1;
}

Timing timingOf(const Marks &marks)
{
    const qint64 sent = marks.sentNs;
    return {since(sent, marks.firstNs),   since(sent, marks.receivedNs), since(sent, marks.stoppedNs),
            since(sent, marks.askedNs),   since(sent, marks.streamNs),   since(sent, marks.mediaNs),
            since(sent, marks.prerollNs), since(sent, marks.readyNs),    since(sent, marks.playNs)};
}

QString songId(int i)
{
    return u"tap-%1"_s.arg(i);
}

// The server's audio files: 30 s WAV tones made once each, so that making
// one does not count in a measurement.
struct Media {
    DevServer &server;
    Marks &marks;
    QHash<QString, QByteArray> files;

    Media(DevServer &server, Marks &marks)
        : server(server)
        , marks(marks)
    {
        for (int i = 0; i < queueLength; ++i)
            files.insert(songId(i), toneWav(tonePitch(songId(i)), songMs));
        server.route("GET", u"/media/*"_s, [this](const DevRequest &request) {
            this->marks.mark(this->marks.mediaNs);
            const QString name = request.path.section(u'/', -1).section(u'.', 0, -2);
            const auto found = files.constFind(name);
            if (found == files.constEnd())
                return DevAnswer::empty(404);
            return byteRangeAnswer(request, *found, audioContentType(AudioFormat::wav));
        });
    }

    QUrl url(const QString &id) const
    {
        QUrl url = server.rootUrl();
        url.setPath(u"/media/"_s + id + u".wav"_s);
        return url;
    }
};

// The engine over the GStreamer player with the bench's sink, keeping its
// queue in a preferences file on disk as the application does.
struct Engine : BasicPlaybackFixture<GstAudioPlayer> {
    Marks &marks;
    Media media{server, marks};
    QTemporaryDir folder;
    QSettingsPreferences settings{folder.filePath(u"lumomusic.json"_s)};

    Engine(GstElement *sink, Marks &marks)
        : BasicPlaybackFixture(true, sink)
        , marks(marks)
    {
        server.route("GET", DevServer::api(u"/songs/*/stream"_s), [this](const DevRequest &request) {
            this->marks.mark(this->marks.streamNs);
            const QString id = request.path.section(u'/', -2, -2);
            return DevAnswer::data(QJsonObject{{u"stream_url"_s, media.url(id).toString()}, {u"expires_in"_s, 300}});
        });
        // The queue stays as it is: no similar songs are added.
        server.route("POST", DevServer::api(u"/playlist/next"_s), [](const DevRequest &) {
            return DevAnswer::data(QJsonObject{{u"songs"_s, QJsonArray()}, {u"total"_s, 0}});
        });
        // Connected before the engine is made: these marks come before the
        // engine's handling of the same events.
        QObject::connect(&player, &AudioPlayer::processingStateChanged, &player, [this](ProcessingState state) {
            if (state == ProcessingState::ready)
                this->marks.mark(this->marks.readyNs);
        });
        QObject::connect(&player, &AudioPlayer::playingChanged, &player, [this](bool playing) {
            if (!playing)
                this->marks.mark(this->marks.stoppedNs);
        });
    }

    // The engine goes before the preferences file it writes to.
    ~Engine() { engine.reset(); }

    // The engine as start() makes it, over the preferences file, restoring
    // the queue from it.
    PlaybackNotifier &startWithQueue(const QList<Song> &songs)
    {
        QueueCache(&settings).save(songs, 0, std::nullopt);
        enginePreferences = &settings;
        start();
        follow();
        return *engine;
    }

    // Marks the command's arrival at the engine, the engine's request for
    // the stream address and its play (published right after the player's
    // play()).
    void follow()
    {
        for (auto *command : {&handler.onSkipToNext, &handler.onPlay}) {
            *command = [this, original = *command] {
                marks.mark(marks.receivedNs);
                original();
            };
        }
        QObject::connect(engine.get(), &PlaybackNotifier::stateChanged, &player, [this] {
            if (state().isLoadingStream)
                marks.mark(marks.askedNs);
            else if (state().isPlaying && (marks.askedNs || !marks.needsNewStream))
                marks.mark(marks.playNs);
        });
    }

    bool isChild(const QString &id) const { return player.sources().contains(media.url(id)); }

    // The song after the current one is the player's next child.
    bool nextPreloaded() const
    {
        const int next = state().songIndex + 1;
        return next < state().playlist.size() && player.currentIndex()
            && player.sources().value(*player.currentIndex() + 1) == media.url(state().playlist.at(next).id);
    }
};

// The desktop's side of the bus.
struct Desktop {
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"tap-desktop"_s);
    QList<QDBusPendingCall> calls;

    void send(Marks &marks, const QString &method, bool newStream)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(u"org.mpris.MediaPlayer2.lumomusic"_s,
                                                              u"/org/mpris/MediaPlayer2"_s,
                                                              u"org.mpris.MediaPlayer2.Player"_s, method);
        marks.arm(newStream);
        calls.append(bus.asyncCall(message));
    }

    // Calls that failed (answered with an error).
    int failures()
    {
        int failed = 0;
        for (const QDBusPendingCall &call : std::as_const(calls)) {
            if (call.isFinished() && call.isError())
                ++failed;
        }
        return failed;
    }
};

struct Kind {
    QString name;
    double goalMs;
    QList<Timing> timings;
    int missed = 0;
};

QList<double> column(const QList<Timing> &timings, double Timing::*field)
{
    QList<double> values;
    for (const Timing &timing : timings) {
        if (timing.*field >= 0)
            values.append(timing.*field);
    }
    return values;
}

// Waits for the command's first sample; false (counted as missed) after 5 s.
bool awaitFirst(Marks &marks, Kind &kind)
{
    if (!runUntil([&] { return marks.firstNs != 0; }, 5000)) {
        marks.armed = false;
        ++kind.missed;
        return false;
    }
    kind.timings.append(timingOf(marks));
    marks.armed = false;
    return true;
}

// The bare playbin: each run opens the address from NULL, straight to
// PLAYING.
// With resume, each run also pauses once its song plays and times the
// resume from set_state(PLAYING).
void measureBare(Kind &kind, Media &media, int count, bool playerFlags, Kind *resume = nullptr)
{
    Marks &marks = media.marks;
    GstElement *playbin = gst_element_factory_make("playbin", nullptr);
    gst_object_ref_sink(playbin);
    g_object_set(playbin, "audio-sink", makeSink(marks), nullptr);
    if (playerFlags)
        gst_util_set_object_arg(G_OBJECT(playbin), "flags", GstAudioPlayer::playbinFlags);
    GstBus *bus = gst_element_get_bus(playbin);
    gst_bus_set_flushing(bus, TRUE);
    gst_object_unref(bus);
    constexpr int warmUp = 2;
    for (int i = 0; i < count + warmUp; ++i) {
        const QByteArray uri = media.url(songId(i % queueLength)).toEncoded();
        g_object_set(playbin, "uri", uri.constData(), nullptr);
        marks.arm(true);
        gst_element_set_state(playbin, GST_STATE_PLAYING);
        Kind discarded;
        awaitFirst(marks, i < warmUp ? discarded : kind);
        runFor(200);
        if (resume) {
            gst_element_set_state(playbin, GST_STATE_PAUSED);
            runUntil([&] { return nowNs() - marks.lastSampleNs > 150'000'000; }, 5000);
            marks.arm(false);
            gst_element_set_state(playbin, GST_STATE_PLAYING);
            awaitFirst(marks, i < warmUp ? discarded : *resume);
            runFor(100);
        }
        gst_element_set_state(playbin, GST_STATE_NULL);
    }
    gst_object_unref(playbin);
}

// The bare switch: a warm playbin with the player's flags plays a song for
// as long as the engine's songs play between commands, then stops it, takes
// the next address and goes to PLAYING. Timed from the stop to the first
// sample of the new stream: what a command that changes the song must do.
// The stop goes to READY (toReady) and to NULL (toNull) by turns.
void measureBareSwitch(Kind &toReady, Kind &toNull, Media &media, int count)
{
    Marks &marks = media.marks;
    GstElement *playbin = gst_element_factory_make("playbin", nullptr);
    gst_object_ref_sink(playbin);
    g_object_set(playbin, "audio-sink", makeSink(marks), nullptr);
    gst_util_set_object_arg(G_OBJECT(playbin), "flags", GstAudioPlayer::playbinFlags);
    GstBus *bus = gst_element_get_bus(playbin);
    gst_bus_set_flushing(bus, TRUE);
    gst_object_unref(bus);
    const auto uriOf = [&](int i) { return media.url(songId(i % queueLength)).toEncoded(); };
    g_object_set(playbin, "uri", uriOf(0).constData(), nullptr);
    marks.arm(true);
    gst_element_set_state(playbin, GST_STATE_PLAYING);
    Kind discarded;
    awaitFirst(marks, discarded);
    constexpr int warmUp = 2;
    for (int i = 1; i <= 2 * (count + warmUp); ++i) {
        runFor(playsMs);
        const QByteArray uri = uriOf(i);
        const bool ready = i % 2;
        marks.arm(true);
        gst_element_set_state(playbin, ready ? GST_STATE_READY : GST_STATE_NULL);
        marks.mark(marks.stoppedNs);
        g_object_set(playbin, "uri", uri.constData(), nullptr);
        marks.mark(marks.playNs);
        gst_element_set_state(playbin, GST_STATE_PLAYING);
        awaitFirst(marks, i <= 2 * warmUp ? discarded : ready ? toReady : toNull);
    }
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(playbin);
}

// A reference a command is judged against (within 1.5x).
struct Reference {
    QString name;
    Spread first;
};

void printRow(const Kind &kind, const std::optional<Reference> &reference = std::nullopt,
              const std::optional<Reference> &shown = std::nullopt)
{
    const Spread first = Spread::of(column(kind.timings, &Timing::first));
    QString goal = u"< %1 ms"_s.arg(kind.goalMs);
    QString verdict = first.count && first.median < kind.goalMs ? u"ok"_s : u"MISSED"_s;
    if (reference && reference->first.count) {
        const double ratio = first.median / reference->first.median;
        goal += u", <= 1.5x %1 (%2x)"_s.arg(reference->name).arg(ratio, 0, 'f', 2);
        if (ratio > 1.5)
            verdict = u"MISSED"_s;
    }
    if (shown && shown->first.count)
        verdict += u"  [%1x %2]"_s.arg(first.median / shown->first.median, 0, 'f', 2).arg(shown->name);
    std::printf("  %-36s %3d  %7.1f %7.1f %7.1f   %-34s %s%s\n", qPrintable(kind.name), first.count, first.min,
                first.median, first.max, qPrintable(goal), qPrintable(verdict),
                kind.missed ? qPrintable(u" (%1 without sound in 5 s)"_s.arg(kind.missed)) : "");
}

void printStages(const Kind &kind)
{
    const auto median = [&](double Timing::*field) {
        const Spread spread = Spread::of(column(kind.timings, field));
        return spread.count ? u"%1"_s.arg(spread.median, 6, 'f', 1) : u"     -"_s;
    };
    std::printf("  %-36s  %s  %s  %s  %s  %s  %s  %s  %s  %s\n", qPrintable(kind.name),
                qPrintable(median(&Timing::received)), qPrintable(median(&Timing::stopped)),
                qPrintable(median(&Timing::asked)), qPrintable(median(&Timing::stream)),
                qPrintable(median(&Timing::media)), qPrintable(median(&Timing::preroll)),
                qPrintable(median(&Timing::ready)), qPrintable(median(&Timing::play)),
                qPrintable(median(&Timing::first)));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    gst_init(nullptr, nullptr);
    // The engine's lines of every song would bury the table; its warnings stay.
    QLoggingCategory::setFilterRules(u"lumo.*.info=false"_s);
    const QStringList args = app.arguments();
    const int count = args.size() > 1 ? std::max(3, args.at(1).toInt()) : 20;
    const QString loadBefore = loadAverage();

    Marks marks;
    GstElement *sink = makeSink(marks);
    if (!sink) {
        std::fprintf(stderr, "no appsink (gstreamer1.0-plugins-base)\n");
        return 1;
    }
    Engine engine(sink, marks);
    std::printf("tap to sound: %d commands per kind, %d tones of %d s (WAV, 44.1 kHz mono) over http://127.0.0.1, "
                "appsink sync=true\n",
                count, queueLength, songMs / 1000);
    std::fflush(stdout);

    Kind bare{u"bare playbin, set_state(PLAYING)"_s, 300, {}};
    Kind bareDownload{u"bare playbin, the player's flags"_s, 300, {}};
    Kind bareResume{u"bare playbin, PLAYING after PAUSED"_s, 50, {}};
    measureBare(bare, engine.media, count, false, &bareResume);
    measureBare(bareDownload, engine.media, count, true);
    Kind bareSwitch{u"bare switch, stop to READY + PLAYING"_s, 300, {}};
    Kind bareSwitchNull{u"bare switch, stop to NULL + PLAYING"_s, 300, {}};
    measureBareSwitch(bareSwitch, bareSwitchNull, engine.media, count);

    MprisMediaSession session(QDBusConnection::sessionBus());
    try {
        wait(session.initialize({}, &engine.handler));
    } catch (...) {
        std::fprintf(stderr, "the MPRIS session did not start: %s\n", qPrintable(describeCurrentException()));
        return 1;
    }
    Desktop desktop;

    QList<Song> songs;
    for (int i = 0; i < queueLength; ++i)
        songs.append(testSong(songId(i)));
    PlaybackNotifier &playback = engine.startWithQueue(songs);
    const auto playingWithPreload = [&] {
        return playback.state().isPlaying && engine.player.playing() && engine.nextPreloaded();
    };
    if (!runUntil(playingWithPreload, 10000)) {
        std::fprintf(stderr, "the cached queue did not start\n");
        return 1;
    }
    runFor(playsMs);

    Kind nextPreloaded{u"MPRIS Next, preloaded"_s, 50, {}};
    Kind nextNotPreloaded{u"MPRIS Next, not preloaded (shuffle)"_s, 300, {}};
    Kind playAfterPause{u"MPRIS Play after Pause"_s, 50, {}};
    Kind playPauseAfterPause{u"MPRIS PlayPause after Pause"_s, 50, {}};
    Kind chosen{u"chosen song, not preloaded"_s, 300, {}};

    // Next, each time once the song after the current one is preloaded.
    for (int i = 0; i < count + 1; ++i) {
        if (!runUntil(playingWithPreload, 5000)) {
            std::fprintf(stderr, "the next song was not preloaded\n");
            return 1;
        }
        Kind discarded;
        desktop.send(marks, u"Next"_s, true);
        awaitFirst(marks, i == 0 ? discarded : nextPreloaded);
        runFor(playsMs);
    }

    // Play and PlayPause, each after a pause and once the sink is quiet.
    for (Kind *kind : {&playAfterPause, &playPauseAfterPause}) {
        for (int i = 0; i < count; ++i) {
            desktop.send(marks, u"Pause"_s, false);
            marks.armed = false;
            runUntil([&] { return !playback.state().isPlaying && !engine.player.playing(); }, 5000);
            runUntil([&] { return nowNs() - marks.lastSampleNs > 150'000'000; }, 5000);
            desktop.send(marks, kind == &playAfterPause ? u"Play"_s : u"PlayPause"_s, false);
            awaitFirst(marks, *kind);
            runFor(playsMs / 2);
        }
    }

    // A song chosen in the queue, ten places on: never a preloaded one.
    for (int i = 0; i < count; ++i) {
        runUntil(playingWithPreload, 5000);
        const int row = (playback.state().songIndex + 10) % int(playback.state().playlist.size());
        if (engine.isChild(playback.state().playlist.at(row).id)) {
            std::fprintf(stderr, "row %d is preloaded\n", row);
            return 1;
        }
        marks.arm(true);
        fireAndLog(lcPlayback, playback.playSong(row), u"[Tap] 곡 재생 실패: "_s);
        awaitFirst(marks, chosen);
        runFor(playsMs);
    }

    // Next with shuffle on: only commands that land outside the preloaded
    // songs count.
    playback.toggleShuffle();
    int landedOnPreloaded = 0;
    for (int attempt = 0; nextNotPreloaded.timings.size() + nextNotPreloaded.missed < count && attempt < count * 3;
         ++attempt) {
        runUntil(playingWithPreload, 5000);
        const QList<QUrl> before = engine.player.sources();
        desktop.send(marks, u"Next"_s, true);
        Kind landed;
        if (!awaitFirst(marks, landed)) {
            ++nextNotPreloaded.missed;
            continue;
        }
        const auto current = playback.state().currentSong();
        if (current && before.contains(engine.media.url(current->id)))
            ++landedOnPreloaded;
        else
            nextNotPreloaded.timings.append(landed.timings);
        runFor(playsMs);
    }
    playback.toggleShuffle();

    // A song change is judged against the switch, which does what the
    // command must do; the ratio to the open is shown beside it.
    const Reference switchReference{u"switch"_s, Spread::of(column(bareSwitch.timings, &Timing::first))};
    const Reference openReference{u"open"_s, Spread::of(column(bare.timings, &Timing::first))};
    std::printf("\nfrom the command to the first sample rendered (ms); a song change is judged against the bare "
                "switch (the playing song stopped to READY as the player stops, the next address, PLAYING), its "
                "ratio to the bare open "
                "(set_state(PLAYING) from NULL) is shown beside it:\n");
    std::printf("  %-36s %3s  %7s %7s %7s   %s\n", "command", "n", "min", "median", "max", "goal");
    for (const Kind *kind : {&bare, &bareDownload, &bareResume, &bareSwitch, &bareSwitchNull})
        printRow(*kind);
    for (const Kind *kind : {&nextPreloaded, &nextNotPreloaded, &chosen})
        printRow(*kind, switchReference, openReference);
    for (const Kind *kind : {&playAfterPause, &playPauseAfterPause})
        printRow(*kind);
    const Spread toReady = Spread::of(column(bareSwitch.timings, &Timing::stopped));
    const Spread toNull = Spread::of(column(bareSwitchNull.timings, &Timing::stopped));
    std::printf("  (the player stops the playing song before each new one: the bare switch's stop while playing takes "
                "%.1f / %.1f / %.1f ms to READY, %.1f / %.1f / %.1f ms to NULL)\n",
                toReady.min, toReady.median, toReady.max, toNull.min, toNull.median, toNull.max);
    if (landedOnPreloaded)
        std::printf("  (%d shuffled Next landed on a preloaded song and are not counted)\n", landedOnPreloaded);

    std::printf("\nmedian of each stage from the command (ms): command at the engine, the old song stopped (the "
                "player's stop delivered; the bare switch's set_state returned), stream address asked for, answered by "
                "the server, audio file asked for, first buffer at the sink (preroll), player ready, play (the "
                "engine's play published; the bare switch's set_state(PLAYING)), first sample rendered\n");
    std::printf("  %-36s  %6s  %6s  %6s  %6s  %6s  %6s  %6s  %6s  %6s\n", "command", "engine", "stop", "asked", "answer",
                "file", "prerol", "ready", "play", "sample");
    for (const Kind *kind : {&bare, &bareDownload, &bareResume, &bareSwitch, &bareSwitchNull, &nextPreloaded,
                             &nextNotPreloaded, &chosen, &playAfterPause, &playPauseAfterPause})
        printStages(*kind);
    const int failedCalls = desktop.failures();
    if (failedCalls)
        std::printf("\n%d MPRIS calls were answered with an error\n", failedCalls);
    std::printf("\nload average (1, 5, 15 min): before %s, after %s; %d cores\n", qPrintable(loadBefore),
                qPrintable(loadAverage()), QThread::idealThreadCount());
    return failedCalls ? 1 : 0;
}
