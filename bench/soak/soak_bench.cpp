// A long run of the playback engine, for evidence that playing all day does
// not leak. The real PlaybackNotifier drives the real GstAudioPlayer into
// "fakesink sync=true" (in real time, as a sound card would), signed in to
// the loopback server, which serves 1.5 s tones as the songs. The queue
// starts from three cached songs and goes on by itself: on its last song the
// engine asks for similar songs (answered with new songs every time, as a
// large catalogue would) until the queue holds 100, then it wraps to its
// first song. Songs change by the player's gapless hand-over, except at the
// wrap and after each extension (the engine preloads appended songs only at
// the next song start, so the last song ends the source). One pause and
// resume at the start, as a user's, runs the server heartbeat and the
// watchdog; the engine's virtual clock moves with real time.
//
// Every 10 songs it prints the process's resident memory (VmRSS), the heap
// in use (malloc), the QObjects alive, the open file descriptors and the
// threads; at the end, their growth from song 20 (after the warm-up) to the
// last song, per 100 songs. The server's request log is emptied at every
// song so that it does not count. Heap growth with a flat QObject count
// points below Qt (GStreamer objects kept alive, for one).
//
//   build/<dir>/bench/soak/soak_bench [songs]      (default 120, about 3 minutes; at least 30)
#include "playback_fixture.h"
#include "process_sample.h"
#include "tone_server.h"

#include "plugins/gst_audio_player.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int songMs = 1500;
constexpr int similarPerAnswer = 5;
constexpr int warmUpSongs = 20;

struct Sample : ProcessSample {
    int songs = 0;
};

Sample measure(int songs)
{
    Sample sample{sampleProcess()};
    sample.songs = songs;
    return sample;
}

void print(const Sample &s, double seconds)
{
    std::printf("%5d songs %6.0f s   RSS %7lld KiB   heap %7lld KiB   QObjects %6lld   fds %4lld   threads %3lld\n",
                s.songs, seconds, qlonglong(s.rssKb), qlonglong(s.heapKb), qlonglong(s.objects), qlonglong(s.fds),
                qlonglong(s.threads));
    std::fflush(stdout);
}

// The engine over the GStreamer player as tst_gst_playback has it, with a
// server whose similar songs never run out.
struct Soak : BasicPlaybackFixture<GstAudioPlayer> {
    int similarServed = 0;

    Soak()
        : BasicPlaybackFixture(true, u"fakesink sync=true"_s)
    {
        serveTones(server, songMs);
        server.route("GET", DevServer::api(u"/songs/*/stream"_s), [this](const DevRequest &request) {
            const QString id = request.path.section(u'/', -2, -2);
            return DevAnswer::data(QJsonObject{{u"stream_url"_s, toneUrl(server, id).toString()}, {u"expires_in"_s, 300}});
        });
        server.route("POST", DevServer::api(u"/playlist/next"_s), [this](const DevRequest &) {
            QJsonArray songs;
            for (int i = 0; i < similarPerAnswer; ++i)
                songs.append(testSong(u"similar-%1"_s.arg(similarServed++)).toJson());
            return DevAnswer::data(QJsonObject{{u"songs"_s, songs}, {u"total"_s, songs.size()}});
        });
    }
};

} // namespace

int main(int argc, char **argv)
{
    countQObjects();
    QCoreApplication app(argc, argv);
    // The engine's lines of every song would bury the table; its warnings stay.
    QLoggingCategory::setFilterRules(u"lumo.*.info=false"_s);
    const QStringList args = app.arguments();
    const int songs = args.size() > 1 ? std::max(warmUpSongs + 10, args.at(1).toInt()) : 120;

    Soak soak;
    soak.cacheQueue(testSongs(3, u"cached-"_s), 0);
    PlaybackNotifier &engine = soak.start();
    if (!soak.settle([&] { return engine.state().isPlaying && soak.player.playing(); }, 10000)) {
        std::fprintf(stderr, "the cached queue did not start\n");
        return 1;
    }
    // Only a playback that the user resumed sends heartbeats and runs the watchdog.
    wait(engine.togglePlay());
    wait(engine.togglePlay());

    std::printf("%d songs of %.1f s through GstAudioPlayer into fakesink sync=true, queue extended by similar songs\n",
                songs, songMs / 1000.0);
    QElapsedTimer elapsed;
    elapsed.start();
    print(measure(0), 0);

    // Heartbeats, watchdog and retries run on the virtual clock: it follows
    // real time.
    qint64 advancedMs = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &app, [&] {
        const qint64 now = elapsed.elapsed();
        soak.clock.advance(std::chrono::milliseconds(now - advancedMs));
        advancedMs = now;
    });
    tick.start(100ms);

    int played = 0;
    int handOvers = 0;
    int lastIndex = engine.state().songIndex;
    qint64 lastChangeMs = 0;
    QList<Sample> samples;
    QObject::connect(&engine, &PlaybackNotifier::stateChanged, &app, [&] {
        if (engine.state().songIndex == lastIndex)
            return;
        lastIndex = engine.state().songIndex;
        lastChangeMs = elapsed.elapsed();
        ++played;
        // At a new start (the wrap) the player still stands completed at
        // the end of the old source.
        if (soak.player.processingState() != ProcessingState::completed)
            ++handOvers;
        soak.server.clearRequests();
        if (played % 10 == 0) {
            samples << measure(played);
            print(samples.last(), lastChangeMs / 1000.0);
        }
        if (played >= songs)
            app.quit();
    });

    int status = 0;
    QTimer stallGuard;
    QObject::connect(&stallGuard, &QTimer::timeout, &app, [&] {
        if (elapsed.elapsed() - lastChangeMs > 20000) {
            std::fprintf(stderr, "no song change for 20 s after %d songs (queue %lld, index %d, player state %d)\n",
                         played, qlonglong(engine.state().playlist.size()), engine.state().songIndex,
                         int(soak.player.processingState()));
            status = 1;
            app.quit();
        }
    });
    stallGuard.start(1s);
    app.exec();

    std::printf("%d songs in %.0f s: %d by gapless hand-over, %d by a new start; queue of %lld\n", played,
                elapsed.elapsed() / 1000.0, handOvers, played - handOvers, qlonglong(engine.state().playlist.size()));
    const auto from = std::find_if(samples.cbegin(), samples.cend(), [](const Sample &s) { return s.songs == warmUpSongs; });
    if (from != samples.cend() && samples.last().songs > from->songs) {
        const Sample &a = *from;
        const Sample &b = samples.last();
        const double per100 = 100.0 / (b.songs - a.songs);
        std::printf("growth from song %d to song %d, per 100 songs: RSS %+.0f KiB, heap %+.0f KiB, QObjects %+.1f, "
                    "fds %+.1f, threads %+.1f\n",
                    a.songs, b.songs, (b.rssKb - a.rssKb) * per100, (b.heapKb - a.heapKb) * per100,
                    (b.objects - a.objects) * per100, (b.fds - a.fds) * per100, (b.threads - a.threads) * per100);
    }
    return status;
}
