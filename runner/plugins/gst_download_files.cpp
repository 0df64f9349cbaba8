#include "plugins/gst_download_files.h"

#include <glib/gstdio.h>

namespace {

void onTempLocation(GObject *queue, GParamSpec *, gpointer)
{
    gchar *path = nullptr;
    g_object_get(queue, "temp-location", &path, nullptr);
    if (path && *path)
        g_unlink(path);
    g_free(path);
}

// On the thread that adds the element. The download's buffer
// (downloadbuffer, or queue2 in other set-ups) makes its file from its
// template and tells its name on the streaming thread that makes it.
void onElementAdded(GstBin *, GstBin *, GstElement *element, gpointer)
{
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "temp-template"))
        g_signal_connect(element, "notify::temp-location", G_CALLBACK(onTempLocation), nullptr);
}

} // namespace

void unlinkDownloadFilesOnCreation(GstElement *playbin)
{
    g_signal_connect(playbin, "deep-element-added", G_CALLBACK(onElementAdded), nullptr);
}
