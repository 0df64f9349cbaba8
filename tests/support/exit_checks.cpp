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
//
// Under AddressSanitizer, LeakSanitizer scans the thread that ends the
// program at exit, with the thread-local blocks of the libraries loaded on
// the way (a plug-in's library: the JPEG decoder's). glibc puts those on the
// heap, and LeakSanitizer (GCC 12's) takes a heap block whose address is
// 16 past a page boundary for glibc 2.19's own layout: it reads the
// allocator's header as a range and its tracer dies scanning it ("Tracer
// caught signal 11"), one run in a hundred or so, more often under load,
// where the addresses move. A library whose block the exiting thread holds
// on the heap fails the program here, by name, on every run: such a library
// is linked into the test programs instead (tests/CMakeLists.txt), which
// gives its block a place in the static thread-local area.

#include <QCoreApplication>
#include <QtGlobal>

#include <gst/gst.h>

#if defined(__SANITIZE_ADDRESS__)
#include <link.h>
// The allocator's own answer (GCC ships no header for it).
extern "C" int __sanitizer_get_ownership(const volatile void *p);
#endif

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

#if defined(__SANITIZE_ADDRESS__)
void failOnThreadLocalsOnTheHeap()
{
    QByteArray names;
    dl_iterate_phdr(
        [](dl_phdr_info *module, size_t, void *found) {
            if (module->dlpi_tls_data && __sanitizer_get_ownership(module->dlpi_tls_data))
                *static_cast<QByteArray *>(found) += QByteArray(" ") + module->dlpi_name;
            return 0;
        },
        &names);
    if (names.isEmpty())
        return;
    std::fprintf(stderr, "FAIL! : thread-local storage on the heap at exit, which LeakSanitizer can crash on:%s\n",
                 names.constData());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}
#endif

void install()
{
    qAddPostRoutine(deinitGStreamerUnderTheLeakTracer);
#if defined(__SANITIZE_ADDRESS__)
    // Before LeakSanitizer's own check, which was registered first.
    std::atexit(failOnThreadLocalsOnTheHeap);
#endif
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
