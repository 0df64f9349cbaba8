// Compiled into every test program: what runs when the application object
// goes, after the last test.
//
// GStreamer's leak tracer (GST_TRACERS=leaks, which the tests of the player
// and the audio session run with) lists the GStreamer objects still alive
// when GStreamer is deinitialised, and warns once if there are any. A
// program under the tracer deinitialises it here, after everything the tests
// made is gone, and fails when the tracer warned: a reference the player
// code forgot to drop fails the run that made it. The programs that show
// video leave GStreamer alone: Qt Multimedia keeps its own GStreamer objects
// until the process ends.

#include <QCoreApplication>
#include <QtGlobal>

#include <gst/gst.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool leaksReported = false;

void onWarning(const gchar *domain, GLogLevelFlags level, const gchar *message, gpointer)
{
    if (message && std::strstr(message, "Leaks detected"))
        leaksReported = true;
    g_log_default_handler(domain, level, message, nullptr);
}

void deinitGStreamerUnderTheLeakTracer()
{
    if (!gst_is_initialized() || !qEnvironmentVariable("GST_TRACERS").contains(u"leaks"))
        return;
    const guint handler = g_log_set_handler(nullptr, G_LOG_LEVEL_WARNING, &onWarning, nullptr);
    gst_deinit();
    g_log_remove_handler(nullptr, handler);
    if (!leaksReported)
        return;
    std::fprintf(stderr, "FAIL! : GStreamer objects were left alive at exit (the tracer's object-alive lines above)\n");
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

void install()
{
    qAddPostRoutine(deinitGStreamerUnderTheLeakTracer);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
