#pragma once

#include <gst/app/gstappsink.h>

// An appsink that takes 16-bit interleaved samples and renders them on the
// pipeline's clock, as a sound card would, reporting to callbacks (with
// data); with onEvent, the downstream events of its pad too. A floating
// reference (as GstAudioPlayer and playbin take it); nullptr without the
// appsink element (gstreamer1.0-plugins-base).
inline GstElement *makeClockedAppSink(const GstAppSinkCallbacks &callbacks, gpointer data,
                                      GstPadProbeCallback onEvent = nullptr)
{
    GstElement *sink = gst_element_factory_make("appsink", nullptr);
    if (!sink)
        return nullptr;
    GstCaps *caps = gst_caps_from_string("audio/x-raw,format=S16LE,layout=interleaved");
    g_object_set(sink, "sync", TRUE, "caps", caps, nullptr);
    gst_caps_unref(caps);
    GstAppSinkCallbacks copy = callbacks;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &copy, data, nullptr);
    if (onEvent) {
        GstPad *pad = gst_element_get_static_pad(sink, "sink");
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, onEvent, data, nullptr);
        gst_object_unref(pad);
    }
    return sink;
}
