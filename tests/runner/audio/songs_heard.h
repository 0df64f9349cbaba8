#pragma once

#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <gst/app/gstappsink.h>
#include <gst/audio/audio.h>

#include <chrono>

// What an appsink heard of each song (a song begins at its stream start):
// its samples, where they lie in running time and, for the first one, how
// late it came. With sync the sink renders on the pipeline's clock as a
// sound card would; without, it takes the samples as fast as they come (the
// hand-over does not depend on the clock). 16-bit interleaved samples.
class SongsHeard {
public:
    struct Song {
        qint64 samples = 0;
        qint64 firstNs = -1;
        qint64 endNs = -1;
        // The clock's time past the first sample's, when it arrived.
        qint64 firstLateNs = 0;
        std::chrono::steady_clock::time_point firstArrival;
    };

    explicit SongsHeard(bool sync)
    {
        if (!gst_is_initialized())
            gst_init(nullptr, nullptr);
        _sink = gst_element_factory_make("appsink", nullptr);
        if (!_sink)
            return;
        GstCaps *caps = gst_caps_from_string("audio/x-raw,format=S16LE,layout=interleaved");
        g_object_set(_sink, "sync", sync, "caps", caps, nullptr);
        gst_caps_unref(caps);
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &SongsHeard::onSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(_sink), &callbacks, this, nullptr);
        GstPad *pad = gst_element_get_static_pad(_sink, "sink");
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &SongsHeard::onEvent, this, nullptr);
        gst_object_unref(pad);
    }
    SongsHeard(const SongsHeard &) = delete;
    SongsHeard &operator=(const SongsHeard &) = delete;

    // The sink, floating (a player or playbin takes it); null without the
    // appsink element (gstreamer1.0-plugins-base). It calls this object
    // until it is disposed of: this object must outlive it.
    GstElement *sink() const { return _sink; }
    int rate() const
    {
        QMutexLocker lock(&_mutex);
        return _rate;
    }
    QList<Song> songs() const
    {
        QMutexLocker lock(&_mutex);
        return _songs;
    }

private:
    static GstPadProbeReturn onEvent(GstPad *, GstPadProbeInfo *info, gpointer data)
    {
        auto *self = static_cast<SongsHeard *>(data);
        if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_STREAM_START) {
            QMutexLocker lock(&self->_mutex);
            self->_songs.append(Song{});
        }
        return GST_PAD_PROBE_OK;
    }

    static GstFlowReturn onSample(GstAppSink *sink, gpointer data)
    {
        auto *self = static_cast<SongsHeard *>(data);
        GstSample *sample = gst_app_sink_pull_sample(sink);
        if (!sample)
            return GST_FLOW_ERROR;
        const auto arrival = std::chrono::steady_clock::now();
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
            QMutexLocker lock(&self->_mutex);
            if (self->_songs.isEmpty())
                self->_songs.append(Song{});
            Song &song = self->_songs.last();
            self->_rate = info.rate;
            if (song.firstNs < 0) {
                song.firstNs = start;
                song.firstLateNs = late;
                song.firstArrival = arrival;
            }
            song.samples += frames;
            song.endNs = start + frames * qint64(GST_SECOND) / info.rate;
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    GstElement *_sink = nullptr;
    mutable QMutex _mutex;
    QList<Song> _songs;
    int _rate = 0;
};
