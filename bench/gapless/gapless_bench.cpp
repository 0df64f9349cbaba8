// Measures the gapless hand-over of GstAudioPlayer, for each format a
// catalogue serves (WAV, Ogg/Vorbis, MP3, AAC in MP4, encoded with their
// gapless information as the dev server encodes them). Tones are served
// over loopback HTTP and played through the player into an appsink that
// renders on the clock as a sound card would. For every song it prints the
// samples decoded against the source's; for every song change the samples
// between the last sample of one song and the first of the next (in running
// time; 0 is gapless), and how late the next song's first sample reached
// the sink (data that comes late is an audible gap on a real device). It
// also prints the time from the play call to the first sample, and a
// summary line per format.
//
//   gapless_bench [songs] [seconds per song] [runs per format]
#include "songs_heard.h"
#include "task_wait.h"
#include "tone_server.h"

#include "plugins/gst_audio_player.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gst/gst.h>

#include <chrono>
#include <cstdio>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

using Steady = std::chrono::steady_clock;

bool runUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

double ms(Steady::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Summary {
    double largestGap = 0;
    qint64 shortest = std::numeric_limits<qint64>::max();
    qint64 longest = std::numeric_limits<qint64>::min();
    int failures = 0;
};

int runOnce(DevServer &server, AudioFormat format, int songs, int seconds, int run, Summary &summary)
{
    SongsHeard recorder(true);
    GstElement *sink = recorder.sink();
    if (!sink) {
        std::fprintf(stderr, "no appsink (gstreamer1.0-plugins-base)\n");
        return 1;
    }
    gst_object_ref_sink(sink);

    QList<QUrl> children;
    for (int i = 0; i < songs; ++i)
        children << toneUrl(server, u"run%1-song%2"_s.arg(run).arg(i), seconds * 1000, format);

    int failures = 0;
    {
        GstAudioPlayer player(sink);
        const Steady::time_point called = Steady::now();
        wait(player.setSources(children));
        const Steady::time_point ready = Steady::now();
        player.play();
        if (!runUntil([&] { return player.processingState() == ProcessingState::completed; }, (seconds * songs + 10) * 1000)) {
            std::fprintf(stderr, "run %d: the player did not complete (state %d)\n", run, int(player.processingState()));
            failures = 1;
        }

        const QList<SongsHeard::Song> seen = recorder.songs();
        const int rate = recorder.rate();
        std::printf("run %d: %lld songs seen by the sink, %d Hz\n", run, qlonglong(seen.size()), rate);
        if (!seen.isEmpty() && rate > 0) {
            std::printf("  setSources -> ready: %.1f ms; play() -> first sample: %.1f ms; setSources -> first sample: %.1f ms\n",
                        ms(ready - called), ms(seen.first().firstArrival - ready), ms(seen.first().firstArrival - called));
            const qint64 expected = qint64(rate) * seconds;
            for (int i = 0; i < seen.size(); ++i) {
                const qint64 samples = seen.at(i).samples;
                std::printf("  song %d: %lld samples decoded of %lld in the source (%+lld)\n", i, qlonglong(samples),
                            qlonglong(expected), qlonglong(samples - expected));
                summary.shortest = std::min(summary.shortest, samples - expected);
                summary.longest = std::max(summary.longest, samples - expected);
                if (i == 0)
                    continue;
                const qint64 gapNs = seen.at(i).firstNs - seen.at(i - 1).endNs;
                const double gapSamples = double(gapNs) * rate / double(GST_SECOND);
                if (std::abs(gapSamples) > std::abs(summary.largestGap))
                    summary.largestGap = gapSamples;
                const double lateSamples = double(seen.at(i).firstLateNs) * rate / double(GST_SECOND);
                std::printf("  change %d -> %d: gap %.1f samples (%.3f ms); "
                            "first sample rendered %.1f samples (%.3f ms) after its time\n",
                            i - 1, i, gapSamples, double(gapNs) / 1e6, lateSamples, double(seen.at(i).firstLateNs) / 1e6);
            }
        }
        if (seen.size() != songs)
            failures = 1;
    }
    gst_object_unref(sink);
    summary.failures += failures;
    return failures;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    gst_init(nullptr, nullptr);
    const QStringList args = app.arguments();
    const int songs = args.size() > 1 ? std::max(2, args.at(1).toInt()) : 3;
    const int seconds = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 2;
    const int runs = args.size() > 3 ? std::max(1, args.at(3).toInt()) : 2;

    DevServer server;
    if (!server.start()) {
        std::fprintf(stderr, "the loopback server did not start\n");
        return 1;
    }
    serveTones(server, seconds * 1000);
    int failures = 0;
    QList<std::pair<AudioFormat, Summary>> summaries;
    for (AudioFormat format : audioFormats) {
        if (const QString missing = missingAudioEncoder(format); !missing.isEmpty()) {
            std::printf("%s: skipped, the encoder %s is not installed\n", qPrintable(audioFormatName(format)), qPrintable(missing));
            continue;
        }
        std::printf("%s: %d tones of %d s (44.1 kHz mono) over http://127.0.0.1, appsink sync=true\n",
                    qPrintable(audioFormatName(format)), songs, seconds);
        Summary summary;
        for (int run = 0; run < runs; ++run)
            failures += runOnce(server, format, songs, seconds, run, summary);
        summaries.append({format, summary});
    }
    std::printf("\nsummary (%d runs of %d songs per format; 0 samples of gap is gapless):\n", runs, songs);
    for (const auto &[format, summary] : summaries) {
        std::printf("  %-10s largest gap %8.1f samples; decoded length against the source %+lld to %+lld samples%s\n",
                    qPrintable(audioFormatName(format)), summary.largestGap, qlonglong(summary.shortest),
                    qlonglong(summary.longest), summary.failures ? "; some runs failed" : "");
    }
    return failures == 0 ? 0 : 1;
}
