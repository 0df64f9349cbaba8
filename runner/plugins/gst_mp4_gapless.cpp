/*
 * Carries the trim found in an MP4 header from a demuxer's input to its outputs. A probe on the
 * sink pad of each qtdemux recognises the 'moov' box, takes the trim from it and stores it in a
 * Demuxer record under that record's mutex. When a source pad appears, it gets a copy of the trim
 * and a probe that rewrites segments and duration answers with it. The trim must be stored before
 * the pad is added: a pad that finds none is left as it is.
 */
#include "plugins/gst_mp4_gapless.h"

#include "plugins/mp4_gapless_trim.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

namespace {

// What one demuxer's 'moov' said, from its streaming thread to its pads.
struct Demuxer {
    std::mutex mutex;
    std::optional<Mp4GaplessTrim> trim;
};
using Shared = std::shared_ptr<Demuxer>;

// The probe and the signal handler each own a heap-allocated Shared, so the Demuxer lives until
// both are gone. The unused second parameter lets this serve as a closure notify too.
void releaseShared(gpointer data, GClosure * = nullptr)
{
    delete static_cast<Shared *>(data);
}

void releaseTrim(gpointer data)
{
    delete static_cast<Mp4GaplessTrim *>(data);
}

// A pulled buffer that is one whole 'moov' box: the demuxer reads it so
// before it makes its pads.
GstPadProbeReturn onPulled(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    guint8 header[8];
    if (!buffer || gst_buffer_extract(buffer, 0, header, sizeof header) != sizeof header
        || std::memcmp(header + 4, "moov", 4) != 0)
        return GST_PAD_PROBE_OK;
    const guint32 size = GST_READ_UINT32_BE(header);
    // A box size of 1 means that the real length is in a 64-bit field after the type, so it cannot
    // be compared here. Otherwise a size of 4096 needs a buffer of exactly 4096 bytes.
    if (size != 1 && size != gst_buffer_get_size(buffer))
        return GST_PAD_PROBE_OK;
    // This may return a copy and gives up the old reference, so the result goes back to the probe
    // even if mapping then fails.
    buffer = gst_buffer_make_writable(buffer);
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    GstMapInfo map;
    std::optional<Mp4GaplessTrim> trim;
    if (gst_buffer_map(buffer, &map, GST_MAP_READWRITE)) {
        trim = Mp4GaplessTrim::take(map.data, map.size);
        gst_buffer_unmap(buffer, &map);
    }
    Demuxer &demuxer = **static_cast<Shared *>(data);
    const std::lock_guard lock(demuxer.mutex);
    demuxer.trim = trim;
    return GST_PAD_PROBE_OK;
}

// The demuxer's segment is the whole track's media; the song's starts after
// the priming and ends before the padding. Its stream time stays: positions
// count from the song's first sample.
GstEvent *songSegment(GstEvent *event, const Mp4GaplessTrim &trim)
{
    const GstSegment *track = nullptr;
    gst_event_parse_segment(event, &track);
    if (track->format != GST_FORMAT_TIME || track->rate <= 0)
        return event;
    GstSegment song = *track;
    // With a trim from 50 ms to 10050 ms, a track segment of 0 to 10100 ms becomes 50 to 10050 ms.
    // One that starts at 4000 ms with stream time 4000 ms starts at 4050 ms and still reports 4000
    // ms.
    song.start = track->start + trim.startNs();
    song.stop = GST_CLOCK_TIME_IS_VALID(track->stop) ? std::min<guint64>(track->stop + trim.startNs(), trim.endNs())
                                                      : trim.endNs();
    // A start beyond the song's end gives an empty segment instead of one whose stop lies before
    // its start.
    song.start = std::min(song.start, song.stop);
    song.position = song.start;
    song.duration = GST_CLOCK_TIME_NONE;
    GstEvent *rewritten = gst_event_new_segment(&song);
    // The sequence number ties the new event to the same seek as the one it replaces.
    gst_event_set_seqnum(rewritten, gst_event_get_seqnum(event));
    gst_event_unref(event);
    return rewritten;
}

GstPadProbeReturn onSourceData(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    const Mp4GaplessTrim &trim = *static_cast<Mp4GaplessTrim *>(data);
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
        GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
        if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT)
            GST_PAD_PROBE_INFO_DATA(info) = songSegment(event, trim);
        return GST_PAD_PROBE_OK;
    }
    // Answered: the demuxer's length is the whole media's.
    GstQuery *query = GST_PAD_PROBE_INFO_QUERY(info);
    // A query passes the probe twice, as PUSH before it is handled and as PULL after. Only the
    // second pass holds an answer to replace; an unknown length stays unknown.
    if ((GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_PULL) && GST_QUERY_TYPE(query) == GST_QUERY_DURATION) {
        GstFormat format = GST_FORMAT_UNDEFINED;
        gint64 length = -1;
        gst_query_parse_duration(query, &format, &length);
        if (format == GST_FORMAT_TIME && length >= 0)
            gst_query_set_duration(query, GST_FORMAT_TIME, gint64(trim.lengthNs()));
    }
    return GST_PAD_PROBE_OK;
}

// On the demuxer's streaming thread, after it read its 'moov'.
void onPadAdded(GstElement *, GstPad *pad, gpointer data)
{
    Demuxer &demuxer = **static_cast<Shared *>(data);
    std::optional<Mp4GaplessTrim> trim;
    {
        const std::lock_guard lock(demuxer.mutex);
        trim = demuxer.trim;
    }
    if (!trim || GST_PAD_DIRECTION(pad) != GST_PAD_SRC)
        return;
    // The probe owns its copy of the trim, so it reads it without the lock, and the copy is freed
    // with the probe.
    gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_QUERY_UPSTREAM),
                      &onSourceData, new Mp4GaplessTrim(*trim), &releaseTrim);
}

void onElementAdded(GstBin *, GstBin *, GstElement *element, gpointer)
{
    GstElementFactory *factory = gst_element_get_factory(element);
    if (!factory || std::strcmp(GST_OBJECT_NAME(factory), "qtdemux") != 0)
        return;
    GstPad *sink = gst_element_get_static_pad(element, "sink");
    if (!sink)
        return;
    const Shared demuxer = std::make_shared<Demuxer>();
    gst_pad_add_probe(sink, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_PULL), &onPulled,
                      new Shared(demuxer), [](gpointer data) { releaseShared(data); });
    gst_object_unref(sink);
    g_signal_connect_data(element, "pad-added", G_CALLBACK(onPadAdded), new Shared(demuxer), &releaseShared,
                          GConnectFlags(0));
}

} // namespace

void trimMp4Gaplessly(GstElement *playbin)
{
    g_signal_connect(playbin, "deep-element-added", G_CALLBACK(onElementAdded), nullptr);
}
