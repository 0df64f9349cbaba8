/*
 * Trims decoded audio to a whole number of samples at the segment's end. A handler on playbin sees
 * elements join at any depth, and each audio decoder with a static source pad gets a buffer probe.
 * The probe keeps no state of its own: it works from the pad's sticky segment and current caps,
 * and passes a buffer on whole, shortened or not at all.
 */
#include "plugins/gst_exact_clip.h"

#include <gst/audio/audio.h>

#include <cstring>

namespace {

GstPadProbeReturn onDecoded(GstPad *pad, GstPadProbeInfo *info, gpointer)
{
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (!buffer || !GST_BUFFER_PTS_IS_VALID(buffer))
        return GST_PAD_PROBE_OK;
    GstEvent *event = gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0);
    if (!event)
        return GST_PAD_PROBE_OK;
    const GstSegment *segment = nullptr;
    gst_event_parse_segment(event, &segment);
    // The parsed segment belongs to the event, so its values are copied out before the event is
    // released.
    const bool forward = segment->format == GST_FORMAT_TIME && segment->rate > 0;
    const GstClockTime stop = segment->stop;
    gst_event_unref(event);
    const GstClockTime start = GST_BUFFER_PTS(buffer);
    if (!forward || !GST_CLOCK_TIME_IS_VALID(stop) || start >= stop)
        return GST_PAD_PROBE_OK;
    // Every buffer but a song's last ends well before the segment: only one
    // that reaches to within a millisecond of its end (several samples at
    // any rate) is measured.
    if (GST_BUFFER_DURATION_IS_VALID(buffer) && start + GST_BUFFER_DURATION(buffer) + GST_MSECOND < stop)
        return GST_PAD_PROBE_OK;

    GstAudioInfo audio;
    GstCaps *caps = gst_pad_get_current_caps(pad);
    const bool known = caps && gst_audio_info_from_caps(&audio, caps) && audio.rate > 0 && audio.bpf > 0;
    if (caps)
        gst_caps_unref(caps);
    if (!known)
        return GST_PAD_PROBE_OK;

    // Both times are sample times rounded to nanoseconds: the samples
    // between them, to the nearest, are exact.
    const gsize samples = gst_buffer_get_size(buffer) / gsize(audio.bpf);
    // At 44100 Hz with 11609977 ns left this is 511.99999 samples: rounding keeps 512, where
    // truncating would lose one.
    const guint64 kept = gst_util_uint64_scale_round(stop - start, guint64(audio.rate), GST_SECOND);
    if (kept >= samples)
        return GST_PAD_PROBE_OK;
    if (kept == 0)
        return GST_PAD_PROBE_DROP;
    // Truncating takes over the old buffer's reference, so the probe must be given the result in
    // its place. The call knows no sample rate, which is why the duration is set afterwards.
    buffer = gst_audio_buffer_truncate(buffer, audio.bpf, 0, kept);
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    if (!buffer)
        return GST_PAD_PROBE_DROP;
    GST_BUFFER_DURATION(buffer) = stop - start;
    return GST_PAD_PROBE_OK;
}

bool isAudioDecoder(GstElement *element)
{
    GstElementFactory *factory = gst_element_get_factory(element);
    const gchar *klass = factory ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS) : nullptr;
    return klass && std::strstr(klass, "Decoder") && std::strstr(klass, "Audio");
}

void onElementAdded(GstBin *, GstBin *, GstElement *element, gpointer)
{
    if (!isAudioDecoder(element))
        return;
    GstPad *source = gst_element_get_static_pad(element, "src");
    if (!source)
        return;
    gst_pad_add_probe(source, GST_PAD_PROBE_TYPE_BUFFER, &onDecoded, nullptr, nullptr);
    gst_object_unref(source);
}

} // namespace

void clipDecodedAudioExactly(GstElement *playbin)
{
    // Elements already inside playbin are not visited, so this must be connected before it builds
    // its decoders.
    g_signal_connect(playbin, "deep-element-added", G_CALLBACK(onElementAdded), nullptr);
}
