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
#include "clocked_app_sink.h"
#include "task_wait.h"
#include "tone_server.h"

#include "plugins/gst_audio_player.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>

#include <gst/app/gstappsink.h>
#include <gst/audio/audio.h>

#include <chrono>
#include <cstdio>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

using Steady = std::chrono::steady_clock;

// What the sink saw of one song, written on the streaming thread.
struct SongSeen {
    qint64 samples = 0;
    qint64 firstRunningNs = -1;
    qint64 endRunningNs = -1;
    qint64 firstLateNs = 0;
    Steady::time_point firstArrival;
};

struct Recorder {
    QMutex mutex;
    QList<SongSeen> songs;
    int rate = 0;

    static GstPadProbeReturn onEvent(GstPad *, GstPadProbeInfo *info, gpointer data)
    {
        auto *self = static_cast<Recorder *>(data);
        if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_STREAM_START) {
            QMutexLocker lock(&self->mutex);
            self->songs.append(SongSeen{});
        }
        return GST_PAD_PROBE_OK;
    }

    static GstFlowReturn onSample(GstAppSink *sink, gpointer data)
    {
        auto *self = static_cast<Recorder *>(data);
        GstSample *sample = gst_app_sink_pull_sample(sink);
        if (!sample)
            return GST_FLOW_ERROR;
        const Steady::time_point arrival = Steady::now();
        GstAudioInfo info;
        GstBuffer *buffer = gst_sample_get_buffer(sample);
        const GstSegment *segment = gst_sample_get_segment(sample);
        if (buffer && segment && gst_audio_info_from_caps(&info, gst_sample_get_caps(sample)) && info.bpf > 0) {
            const qint64 frames = qint64(gst_buffer_get_size(buffer) / info.bpf);
            const qint64 start = qint64(gst_segment_to_running_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer)));
            qint64 late = 0;
            if (GstClock *clock = gst_element_get_clock(GST_ELEMENT(sink))) {
                late = qint64(gst_clock_get_time(clock) - gst_element_get_base_time(GST_ELEMENT(sink))) - start;
                gst_object_unref(clock);
            }
            QMutexLocker lock(&self->mutex);
            if (self->songs.isEmpty())
                self->songs.append(SongSeen{});
            SongSeen &song = self->songs.last();
            self->rate = info.rate;
            if (song.firstRunningNs < 0) {
                song.firstRunningNs = start;
                song.firstLateNs = late;
                song.firstArrival = arrival;
            }
            song.samples += frames;
            song.endRunningNs = start + frames * qint64(GST_SECOND) / info.rate;
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }
};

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
    Recorder recorder;
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &Recorder::onSample;
    GstElement *sink = makeClockedAppSink(callbacks, &recorder, &Recorder::onEvent);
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

        QMutexLocker lock(&recorder.mutex);
        const QList<SongSeen> seen = recorder.songs;
        const int rate = recorder.rate;
        lock.unlock();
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
                const qint64 gapNs = seen.at(i).firstRunningNs - seen.at(i - 1).endRunningNs;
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
