// An accelerated shop day: the real PlaybackNotifier over the real
// GstAudioPlayer, playing into an appsink that renders on the clock
// (sync=true), signed in to the loopback server, which serves short tones as
// the songs and similar songs that never run out. A fault schedule drawn
// from a seed (the same every run) injects one fault at a time, each kind
// equally often in a shuffled order, with quiet time between:
//
//   network      the connectivity reports nothing, and the server answers
//                nothing meanwhile (a loss the client cannot see through)
//   restart      the server stops (connections dropped, port refused) and
//                starts again on its port with its sessions
//   stream 503   GET /songs/*/stream answers 503
//   media 404    the audio files answer 404
//   stall        the audio answers send a third of the file, then nothing
//                until the fault ends
//   token        every access token expires at the fault's start (one
//                renewal brings the session back)
//   refresh drop the same, and every renewal's connection drops until the
//                fault ends
//   renewal 500  every access token expires, and the first call that comes
//                back renewed (a stream address) answers 500: one failed
//                call, never a sign-out
//   queue html / queue types   GET /playlist answers HTML with 200 / wrong
//                JSON types; the queue is asked for at the fault's start and
//                middle, as the subscription dialog's retry asks for it
//   next html / next types     POST /playlist/next the same
//   stream html / stream types GET /songs/*/stream the same
//
// "Music plays" is taken from the samples that reach the sink: a buffer with
// a sample louder than 1 % of full scale plays from its arrival for its
// length; gaps under 150 ms (a new start of the player) are merged. The
// figures: the share of time music plays outside the faults and their
// recoveries; per kind the time from the fault's end to music, beside the
// engine's own waits that bound it; the songs that were queued at or after
// the current one at a fault's start and are gone from the queue once music
// is back (music that plays on for two songs' length), and whether the cached queue agrees; resident memory, heap,
// QObjects, file descriptors and threads at the start (song 20), the middle
// and the end. The day runs in a child process (this program again), so
// that a crash is counted rather than fatal.
//
//   build/<dir>/bench/unattended/unattended_bench [songs] [seed]   (default 2000 songs, seed 20)
#include "clocked_app_sink.h"
#include "bench_stats.h"
#include "playback_fixture.h"
#include "process_sample.h"
#include "tone_server.h"

#include "plugins/gst_audio_player.h"
#include "providers/playback/queue_cache.h"
#include "utils/async.h"
#include "utils/log.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gst/app/gstappsink.h>
#include <gst/audio/audio.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int songMs = 800;
constexpr int similarPerAnswer = 5;
constexpr int warmUpSongs = 20;
constexpr qint64 mergeGapMs = 150;
constexpr qint64 giveUpMs = 120000;
constexpr qint16 loudEnough = 328; // 1 % of full scale

enum class Kind {
    network,
    restart,
    stream503,
    media404,
    stall,
    token,
    refreshDrop,
    renewal500,
    queueHtml,
    queueTypes,
    nextHtml,
    nextTypes,
    streamHtml,
    streamTypes,
};
constexpr int kindCount = 14;

struct KindInfo {
    const char *name;
    const char *rule; // the engine's wait that bounds the recovery
    double boundSeconds;
};

// A failed song start is tried again after 3 s (three times), the sixth
// failed song in a row waits the 30 s back-off first; the network's return
// is announced at once and retried every 60 s. A start takes up to a second
// more (its address, the player's open).
constexpr std::array<KindInfo, kindCount> kinds{{
    {"network", "60 s network retry", 61},
    {"restart", "3 s retry, 30 s back-off", 34},
    {"stream 503", "3 s retry, 30 s back-off", 34},
    {"media 404", "3 s retry, 30 s back-off", 34},
    {"stall", "3 s retry, 30 s back-off", 34},
    {"token", "3 s retry", 4},
    {"refresh drop", "3 s retry", 4},
    {"renewal 500", "3 s retry", 4},
    {"queue html", "3 s retry", 4},
    {"queue types", "3 s retry", 4},
    {"next html", "3 s retry", 4},
    {"next types", "3 s retry", 4},
    {"stream html", "3 s retry, 30 s back-off", 34},
    {"stream types", "3 s retry, 30 s back-off", 34},
}};

const KindInfo &info(Kind kind)
{
    return kinds.at(size_t(kind));
}

// --- the sink -------------------------------------------------------------

struct Interval {
    qint64 from = 0;
    qint64 to = 0;
};

// Merged intervals of music at the sink, in milliseconds of the day's timer.
struct SinkRecorder {
    QMutex mutex;
    QList<Interval> playing;
    QElapsedTimer *day = nullptr;
    qint64 buffers = 0;

    static GstFlowReturn onSample(GstAppSink *sink, gpointer data)
    {
        auto *self = static_cast<SinkRecorder *>(data);
        GstSample *sample = gst_app_sink_pull_sample(sink);
        if (!sample)
            return GST_FLOW_ERROR;
        const qint64 now = self->day->elapsed();
        GstAudioInfo audio;
        GstBuffer *buffer = gst_sample_get_buffer(sample);
        if (buffer && gst_audio_info_from_caps(&audio, gst_sample_get_caps(sample)) && audio.bpf > 0 && audio.rate > 0) {
            GstMapInfo map;
            if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                const auto *samples = reinterpret_cast<const qint16 *>(map.data);
                const qsizetype count = qsizetype(map.size / sizeof(qint16));
                bool loud = false;
                for (qsizetype i = 0; i < count && !loud; ++i)
                    loud = std::abs(int(samples[i])) > loudEnough;
                const qint64 lengthMs = qint64(map.size / audio.bpf) * 1000 / audio.rate;
                gst_buffer_unmap(buffer, &map);
                QMutexLocker lock(&self->mutex);
                ++self->buffers;
                if (loud) {
                    if (!self->playing.isEmpty() && now - self->playing.last().to <= mergeGapMs)
                        self->playing.last().to = std::max(self->playing.last().to, now + lengthMs);
                    else
                        self->playing.append({now, now + lengthMs});
                }
            }
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    // The start of the music playing at now, or nothing.
    std::optional<qint64> playingSince(qint64 now)
    {
        QMutexLocker lock(&mutex);
        if (playing.isEmpty() || playing.last().to + mergeGapMs < now)
            return std::nullopt;
        return playing.last().from;
    }

    // Milliseconds of music within [from, to).
    qint64 musicWithin(qint64 from, qint64 to)
    {
        QMutexLocker lock(&mutex);
        qint64 total = 0;
        for (const Interval &interval : std::as_const(playing)) {
            const qint64 a = std::max(from, interval.from);
            const qint64 b = std::min(to, interval.to);
            if (b > a)
                total += b - a;
        }
        return total;
    }

    // The longest silence within [from, to): where it starts and how long
    // it lasts.
    Interval longestSilence(qint64 from, qint64 to)
    {
        QMutexLocker lock(&mutex);
        Interval longest{from, from};
        qint64 cursor = from;
        const auto consider = [&](qint64 end) {
            if (end - cursor > longest.to - longest.from)
                longest = {cursor, end};
        };
        for (const Interval &interval : std::as_const(playing)) {
            if (interval.to <= from)
                continue;
            if (interval.from >= to)
                break;
            consider(interval.from);
            cursor = std::max(cursor, interval.to);
        }
        consider(to);
        return longest;
    }
};

GstElement *makeSink(SinkRecorder &recorder)
{
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &SinkRecorder::onSample;
    return makeClockedAppSink(callbacks, &recorder);
}

// --- the server's faults ----------------------------------------------------

const QByteArray htmlPage = "<!DOCTYPE html><html><head><title>502 Bad Gateway</title></head>"
                            "<body><h1>502 Bad Gateway</h1></body></html>";

DevAnswer html()
{
    return DevAnswer::raw(200, htmlPage, "text/html; charset=utf-8");
}

// The engine over the GStreamer player into the recorder's appsink, with a
// server whose answers the active fault changes.
struct Day : BasicPlaybackFixture<GstAudioPlayer> {
    std::optional<Kind> fault;
    // Set when a renewal 500 fault has refused its one renewed call.
    bool renewedCallRefused = false;
    // Sessions the client ended: none, whatever the faults.
    int sessionEnds = 0;
    int similarServed = 0;
    quint16 port = 0;

    explicit Day(GstElement *sink)
        : BasicPlaybackFixture(true, sink)
    {
        port = server.port();
        api.onSessionExpired = [this] { ++sessionEnds; };
        const DevServer::Handler demoRefresh = server.routeOf("POST", DevServer::api(u"/auth/refresh"_s));
        server.route("POST", DevServer::api(u"/auth/refresh"_s), [this, demoRefresh](const DevRequest &request) {
            if (fault == Kind::refreshDrop)
                return DevAnswer::drop();
            return demoRefresh(request);
        });
        server.route("GET", u"/media/*"_s, [this](const DevRequest &request) {
            if (fault == Kind::media404)
                return DevAnswer::empty(404);
            const QString file = request.path.section(u'/', -1);
            const std::optional<QByteArray> bytes =
                ToneFiles::shared().bytes(AudioFormat::wav, tonePitch(file.section(u'.', 0, -2)), songMs);
            if (!bytes)
                return DevAnswer::empty(404);
            DevAnswer answer = byteRangeAnswer(request, *bytes, "audio/wav");
            if (fault == Kind::stall && answer.body)
                answer = answer.stalledAfter(answer.body->size() / 3);
            return answer;
        });
        server.route("GET", DevServer::api(u"/songs/*/stream"_s), [this](const DevRequest &request) {
            const auto user = server.demo().authorize(request);
            if (const auto *refusal = std::get_if<DevAnswer>(&user))
                return *refusal;
            if (fault == Kind::stream503)
                return DevAnswer::error(503, u"SERVICE_UNAVAILABLE"_s);
            // Every token expired at the fault's start: an authorised
            // request now is one sent again after a renewal.
            if (fault == Kind::renewal500 && !std::exchange(renewedCallRefused, true))
                return DevAnswer::error(500, u"INTERNAL_ERROR"_s);
            if (fault == Kind::streamHtml)
                return html();
            if (fault == Kind::streamTypes)
                return DevAnswer::data(QJsonObject{{u"stream_url"_s, 42}, {u"expires_in"_s, u"soon"_s}});
            const QString id = request.path.section(u'/', -2, -2);
            return DevAnswer::data(QJsonObject{{u"stream_url"_s, toneUrl(server, id).toString()}, {u"expires_in"_s, 300}});
        });
        server.route("POST", DevServer::api(u"/playlist/next"_s), [this](const DevRequest &request) {
            const auto user = server.demo().authorize(request);
            if (const auto *refusal = std::get_if<DevAnswer>(&user))
                return *refusal;
            if (fault == Kind::nextHtml)
                return html();
            if (fault == Kind::nextTypes)
                return DevAnswer::data(QJsonObject{{u"songs"_s, u"none"_s}, {u"total"_s, u"5"_s}});
            QJsonArray songs;
            for (int i = 0; i < similarPerAnswer; ++i)
                songs.append(testSong(u"similar-%1"_s.arg(similarServed++)).toJson());
            return DevAnswer::data(QJsonObject{{u"songs"_s, songs}, {u"total"_s, songs.size()}});
        });
        const DevServer::Handler demoQueue = server.routeOf("GET", DevServer::api(u"/playlist"_s));
        server.route("GET", DevServer::api(u"/playlist"_s), [this, demoQueue](const DevRequest &request) {
            if (fault == Kind::queueHtml)
                return html();
            if (fault == Kind::queueTypes)
                return DevAnswer::data(QJsonObject{{u"songs"_s, QJsonObject{{u"0"_s, 1}}}, {u"total"_s, u"many"_s}});
            return demoQueue(request);
        });
    }

    void begin(Kind kind)
    {
        fault = kind;
        switch (kind) {
        case Kind::network:
            server.setSilent(true);
            connectivity.set({});
            break;
        case Kind::restart:
            server.stop();
            break;
        case Kind::token:
        case Kind::refreshDrop:
            server.demo().expireAccessTokens();
            break;
        case Kind::renewal500:
            renewedCallRefused = false;
            server.demo().expireAccessTokens();
            break;
        case Kind::queueHtml:
        case Kind::queueTypes:
            askForQueue();
            break;
        default:
            break;
        }
    }

    void middle(Kind kind)
    {
        if (kind == Kind::queueHtml || kind == Kind::queueTypes)
            askForQueue();
    }

    // False when the server could not listen on its port again.
    bool end(Kind kind)
    {
        fault.reset();
        switch (kind) {
        case Kind::network:
            server.setSilent(false);
            connectivity.set({ConnectionKind::wifi});
            break;
        case Kind::restart:
            return server.start(port);
        case Kind::stall:
            server.resumeStalled();
            break;
        default:
            break;
        }
        return true;
    }

    void askForQueue()
    {
        fireAndLog(lcPlayback, engine->retrySubscriptionCheck(), u"[Bench] 플레이리스트 요청 실패: "_s);
    }
};

// --- the schedule -------------------------------------------------------------

struct FaultRun {
    Kind kind{};
    qint64 startMs = 0;
    qint64 endMs = 0;
    qint64 durationMs = 0;
    std::optional<qint64> recoveredMs;
    int lost = 0;
    bool cacheConsistent = true;
    QStringList before; // the songs at or after the current one at the start
};

struct Schedule {
    std::mt19937 random;
    QList<Kind> order;

    explicit Schedule(unsigned seed)
        : random(seed)
    {
    }

    Kind next()
    {
        if (order.isEmpty()) {
            for (int k = 0; k < kindCount; ++k)
                order.append(Kind(k));
            std::shuffle(order.begin(), order.end(), random);
        }
        return order.takeFirst();
    }
    qint64 durationMs() { return std::uniform_int_distribution<qint64>(2000, 6000)(random); }
    qint64 quietMs() { return std::uniform_int_distribution<qint64>(8000, 14000)(random); }
};

QStringList idsFrom(const PlaybackState &state, int first)
{
    QStringList ids;
    for (int i = std::max(0, first); i < state.playlist.size(); ++i)
        ids.append(state.playlist.at(i).id);
    return ids;
}

// The cached queue is one that a restart could play: it loads, and its songs
// from its index on are the engine's too.
bool cacheAgrees(MemoryPreferences &preferences, const PlaybackState &state)
{
    try {
        const std::optional<QueueCache::Entry> cached = QueueCache(&preferences).load();
        if (!cached)
            return false;
        const QStringList ids = idsFrom(state, 0);
        const QSet<QString> queued(ids.cbegin(), ids.cend());
        for (int i = cached->songIndex; i < cached->songs.size(); ++i) {
            if (!queued.contains(cached->songs.at(i).id))
                return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

struct Sample : ProcessSample {
    int songs = 0;
    double seconds = 0;
};

void printSample(const char *label, const Sample &s)
{
    std::printf("  %-6s song %5d %6.0f s   RSS %7lld KiB   heap %7lld KiB   QObjects %6lld   fds %4lld   threads %3lld\n",
                label, s.songs, s.seconds, qlonglong(s.rssKb), qlonglong(s.heapKb), qlonglong(s.objects),
                qlonglong(s.fds), qlonglong(s.threads));
}

QString loadAverage()
{
    QFile file(u"/proc/loadavg"_s);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(u' ', 0, 2) : u"?"_s;
}

double percent(qint64 part, qint64 whole)
{
    return whole > 0 ? 100.0 * double(part) / double(whole) : 100.0;
}

// --- the day (child process) ------------------------------------------------------

int runDay(QCoreApplication &app, int songs, unsigned seed, const QString &resultPath)
{
    QLoggingCategory::setFilterRules(u"lumo.*.info=false\nlumo.*.warning=false"_s);
    gst_init(nullptr, nullptr);
    QElapsedTimer day;
    SinkRecorder recorder;
    recorder.day = &day;
    GstElement *sink = makeSink(recorder);
    if (!sink) {
        std::fprintf(stderr, "no appsink (gstreamer1.0-plugins-base)\n");
        return 1;
    }
    day.start();

    Day fixture(sink);
    // The virtual clock follows real time.
    qint64 advancedMs = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &app, [&] {
        const qint64 now = day.elapsed();
        fixture.clock.advance(std::chrono::milliseconds(now - advancedMs));
        advancedMs = now;
    });
    tick.start(50ms);

    fixture.cacheQueue(testSongs(3, u"cached-"_s), 0);
    PlaybackNotifier &engine = fixture.start();
    if (!fixture.settle([&] { return engine.state().isPlaying && recorder.playingSince(day.elapsed()); }, 15000)) {
        std::fprintf(stderr, "the cached queue did not start\n");
        return 1;
    }
    // Only a playback that the user resumed sends heartbeats and runs the watchdog.
    wait(engine.togglePlay());
    wait(engine.togglePlay());

    std::printf("a shop day of %d song changes, songs of %.1f s, seed %u; GstAudioPlayer into appsink sync=true; "
                "load average %s\n",
                songs, songMs / 1000.0, seed, qPrintable(loadAverage()));
    std::fflush(stdout);

    int changes = 0;
    QString lastId = engine.state().currentSong() ? engine.state().currentSong()->id : QString();
    QList<Sample> samples;
    auto sample = [&](int at) {
        Sample s{sampleProcess()};
        s.songs = at;
        s.seconds = day.elapsed() / 1000.0;
        samples.append(s);
    };
    bool wantMiddle = true;
    QObject::connect(&engine, &PlaybackNotifier::stateChanged, &app, [&] {
        const auto current = engine.state().currentSong();
        const QString id = current ? current->id : QString();
        if (id.isEmpty() || id == lastId)
            return;
        lastId = id;
        ++changes;
        fixture.server.clearRequests();
        if (changes == warmUpSongs)
            sample(changes);
        if (wantMiddle && changes >= songs / 2 && samples.size() == 1) {
            sample(changes);
            wantMiddle = false;
        }
        if (changes % 100 == 0) {
            std::printf("  %5d songs %6.0f s, load average %s\n", changes, day.elapsed() / 1000.0,
                        qPrintable(loadAverage()));
            std::fflush(stdout);
        }
    });

    Schedule schedule(seed);
    QList<FaultRun> runs;
    enum class Phase { quiet, fault, recovering } phase = Phase::quiet;
    qint64 quietSince = day.elapsed();
    qint64 quietUntil = quietSince + schedule.quietMs();
    QList<Interval> quietWindows;
    QList<int> quietAfter; // the index of the fault before each quiet window, -1 for the first
    bool middleDone = false;
    int status = 0;

    auto writeResult = [&](bool final) {
        QFile file(resultPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        const qint64 now = day.elapsed();
        qint64 quietTotal = 0;
        qint64 musicTotal = 0;
        QList<Interval> windows = quietWindows;
        if (phase == Phase::quiet)
            windows.append({quietSince, now});
        for (const Interval &w : windows) {
            quietTotal += w.to - w.from;
            musicTotal += recorder.musicWithin(w.from, w.to);
        }
        qint64 worst = 0;
        int lost = 0;
        for (const FaultRun &run : std::as_const(runs)) {
            worst = std::max(worst, run.recoveredMs ? *run.recoveredMs - run.endMs : giveUpMs);
            lost += run.lost;
        }
        double growth = 0;
        if (samples.size() >= 2 && samples.first().rssKb > 0)
            growth = percent(samples.last().rssKb - samples.first().rssKb, samples.first().rssKb);
        file.write(QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                       .arg(percent(musicTotal, quietTotal), 0, 'f', 3)
                       .arg(worst / 1000.0, 0, 'f', 1)
                       .arg(lost)
                       .arg(growth, 0, 'f', 1)
                       .arg(final ? 1 : 0)
                       .arg(changes)
                       .toLatin1());
    };

    QTimer scheduler;
    QObject::connect(&scheduler, &QTimer::timeout, &app, [&] {
        const qint64 now = day.elapsed();
        switch (phase) {
        case Phase::quiet:
            if (now < quietUntil)
                return;
            quietWindows.append({quietSince, now});
            if (changes >= songs) {
                app.quit();
                return;
            }
            {
                FaultRun run;
                run.kind = schedule.next();
                run.startMs = now;
                run.durationMs = schedule.durationMs();
                run.before = idsFrom(engine.state(), engine.state().songIndex);
                runs.append(run);
                middleDone = false;
                fixture.begin(run.kind);
                phase = Phase::fault;
            }
            return;
        case Phase::fault: {
            FaultRun &run = runs.last();
            if (!middleDone && now >= run.startMs + run.durationMs / 2) {
                middleDone = true;
                fixture.middle(run.kind);
            }
            if (now < run.startMs + run.durationMs)
                return;
            run.endMs = now;
            if (!fixture.end(run.kind)) {
                std::fprintf(stderr, "the server did not listen on port %u again\n", unsigned(fixture.port));
                status = 1;
                app.quit();
                return;
            }
            phase = Phase::recovering;
            return;
        }
        case Phase::recovering: {
            FaultRun &run = runs.last();
            const std::optional<qint64> since = recorder.playingSince(now);
            // Music counts as back once it has played on for two songs'
            // length past the fault's end, so that the tail of a song loaded
            // before the end does not hide a start that failed during it.
            if (since && now - std::max(*since, run.endMs) >= 2 * songMs) {
                run.recoveredMs = std::max(*since, run.endMs);
            } else if (now - run.endMs < giveUpMs) {
                return;
            }
            const QStringList after = idsFrom(engine.state(), 0);
            const QSet<QString> queued(after.cbegin(), after.cend());
            for (const QString &id : std::as_const(run.before))
                run.lost += queued.contains(id) ? 0 : 1;
            run.cacheConsistent = cacheAgrees(fixture.preferences, engine.state());
            quietSince = run.recoveredMs.value_or(now);
            quietAfter.append(int(runs.size()) - 1);
            quietUntil = now + schedule.quietMs();
            phase = Phase::quiet;
            writeResult(false);
            return;
        }
        }
    });
    scheduler.start(20ms);
    quietAfter.prepend(-1);
    app.exec();
    scheduler.stop();
    sample(changes);
    const qint64 dayMs = day.elapsed();

    // Per kind.
    std::printf("\n%d song changes in %.0f s, %lld faults; load average %s\n", changes, dayMs / 1000.0,
                qlonglong(runs.size()), qPrintable(loadAverage()));
    std::printf("\n  %-13s %3s  %-26s %8s %8s %8s  %-6s %4s %5s %9s\n", "fault", "n", "engine's wait (bound)",
                "median", "worst", "bound", "within", "lost", "cache", "uptime");
    for (int k = 0; k < kindCount; ++k) {
        QList<double> recoveries;
        int n = 0, lost = 0, cacheBad = 0, unrecovered = 0;
        qint64 quietTotal = 0, musicTotal = 0;
        for (int i = 0; i < runs.size(); ++i) {
            const FaultRun &run = runs.at(i);
            if (run.kind != Kind(k) || !run.endMs)
                continue;
            ++n;
            if (run.recoveredMs)
                recoveries << (*run.recoveredMs - run.endMs) / 1000.0;
            else
                ++unrecovered;
            lost += run.lost;
            cacheBad += run.cacheConsistent ? 0 : 1;
            // The quiet window after this fault.
            const int w = int(quietAfter.indexOf(i));
            if (w >= 0 && w < quietWindows.size()) {
                quietTotal += quietWindows.at(w).to - quietWindows.at(w).from;
                musicTotal += recorder.musicWithin(quietWindows.at(w).from, quietWindows.at(w).to);
            }
        }
        const Spread spread = Spread::of(recoveries);
        const KindInfo &kind = kinds.at(size_t(k));
        const bool within = !unrecovered && (recoveries.isEmpty() || spread.max <= kind.boundSeconds);
        std::printf("  %-13s %3d  %-26s %7.2fs %7.2fs %7.0fs  %-6s %4d %5s %8.2f%%%s\n", kind.name, n, kind.rule,
                    spread.median, spread.max, kind.boundSeconds, within ? "yes" : "NO", lost,
                    cacheBad ? "BAD" : "ok", percent(musicTotal, quietTotal),
                    unrecovered ? qPrintable(u"  (%1 not recovered in %2 s)"_s.arg(unrecovered).arg(giveUpMs / 1000))
                                : "");
    }

    std::printf("\n  sessions the client ended: %d (goal: 0)\n", fixture.sessionEnds);

    // The silences outside the faults, longest first, with the fault before.
    struct Silence {
        Interval silence;
        qint64 quietFrom;
        int after;
        qint64 ms() const { return silence.to - silence.from; }
    };
    QList<Silence> silences;
    for (int w = 0; w < quietWindows.size(); ++w) {
        const Interval &window = quietWindows.at(w);
        silences.append({recorder.longestSilence(window.from, window.to), window.from, quietAfter.value(w, -1)});
    }
    std::sort(silences.begin(), silences.end(), [](const Silence &a, const Silence &b) { return a.ms() > b.ms(); });
    std::printf("\n  longest silences outside the faults (goal: none over %lld ms):\n", qlonglong(mergeGapMs));
    for (int i = 0; i < std::min<qsizetype>(5, silences.size()); ++i) {
        const Silence &s = silences.at(i);
        std::printf("    %6lld ms at %7.2f s, in the quiet time from %6.1f s after %s\n", qlonglong(s.ms()),
                    s.silence.from / 1000.0, s.quietFrom / 1000.0,
                    s.after >= 0 ? info(runs.at(s.after).kind).name : "the start");
    }

    std::printf("\n  footprint (goal: flat):\n");
    if (!samples.isEmpty()) {
        printSample("start", samples.first());
        if (samples.size() >= 3)
            printSample("middle", samples.at(1));
        printSample("end", samples.last());
        const Sample &a = samples.first();
        const Sample &b = samples.last();
        std::printf("  growth: RSS %+.1f %%, heap %+lld KiB, QObjects %+lld, fds %+lld, threads %+lld\n",
                    percent(b.rssKb - a.rssKb, a.rssKb), qlonglong(b.heapKb - a.heapKb),
                    qlonglong(b.objects - a.objects), qlonglong(b.fds - a.fds), qlonglong(b.threads - a.threads));
    }
    std::fflush(stdout);
    writeResult(true);
    return status;
}

// --- the parent -------------------------------------------------------------

int runParent(QCoreApplication &app, const QStringList &args)
{
    QTemporaryDir scratch;
    const QString resultPath = scratch.filePath(u"result"_s);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList childArgs{u"--day"_s, resultPath};
    childArgs << args.mid(1);
    QElapsedTimer elapsed;
    elapsed.start();
    child.start(app.applicationFilePath(), childArgs);
    if (!child.waitForStarted()) {
        std::fprintf(stderr, "the day did not start\n");
        return 1;
    }
    child.waitForFinished(-1);
    const bool crashed = child.exitStatus() == QProcess::CrashExit;
    QFile file(resultPath);
    QStringList fields;
    if (file.open(QIODevice::ReadOnly))
        fields = QString::fromLatin1(file.readAll()).trimmed().split(u' ');
    const bool complete = fields.size() >= 6 && fields.at(4) == u"1";
    if (crashed)
        std::printf("\nthe day crashed after %.0f s (%s song changes done): counted as a crash\n", elapsed.elapsed() / 1000.0,
                    fields.size() >= 6 ? qPrintable(fields.at(5)) : "no");
    else if (!complete)
        std::printf("\nthe day ended early (exit %d)\n", child.exitCode());
    std::printf("unattended: uptime %s %%, worst recovery %s s, crashes %d, queue lost %s, rss growth %s %%\n",
                fields.size() >= 6 ? qPrintable(fields.at(0)) : "?", fields.size() >= 6 ? qPrintable(fields.at(1)) : "?",
                crashed ? 1 : 0, fields.size() >= 6 ? qPrintable(fields.at(2)) : "?",
                fields.size() >= 6 ? qPrintable(fields.at(3)) : "?");
    return crashed || !complete || child.exitCode() != 0 ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    countQObjects();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args.at(1) == u"--day") {
        const int songs = args.size() > 3 ? std::max(warmUpSongs + 10, args.at(3).toInt()) : 2000;
        const unsigned seed = args.size() > 4 ? args.at(4).toUInt() : 20;
        return runDay(app, songs, seed, args.at(2));
    }
    return runParent(app, args);
}
