// idle_bench [SECONDS [SCREEN...]]: what the application costs while it plays and nobody
// touches it. For each screen (all, or those named: the player tab, home, albums, the menu, the
// sign-in page signed out and silent, background mode) the application runs
// as a child against the dev server; after a warm-up it is watched for
// SECONDS (default 120): its CPU share (utime + stime of /proc/PID/stat) and
// the frames it draws per second, so its CPU per frame. Beside each screen a
// bare window redrawing at the same rate gives the cost of a frame that
// draws almost nothing, and gst-launch-1.0 playing the same stream into a
// clock-synced fake sink the cost of the music alone.
//
// The application plays the music itself, so its CPU per frame holds the
// audio's too. A frame's own cost is read from the threads that draw: the
// GUI thread (where the engine's timers also run), Qt Quick's render thread
// and the software rasterizer's threads (llvmpipe-N), the same threads in
// the application and the bare window; the rest of the application's time
// (the GStreamer threads, D-Bus, the network) is printed beside it.
//
// At the end of each screen's watch the application's maps are read: the
// libraries that make shaders while the program runs (Qt5Compat's effects,
// Qt's shader tools) and Qt Quick Shapes must not be loaded.
//
// Goals: a frame (its drawing threads' time) within 1.5x of the bare
// window's; the screen's CPU share within 2x of gst-launch's plus the bare
// window's.
#include "bench_stats.h"
#include "process_sample.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QString loadAverage()
{
    QFile file(u"/proc/loadavg"_s);
    if (!file.open(QIODevice::ReadOnly))
        return u"?"_s;
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}

// CPU time of this process's reaped children, in milliseconds.
qint64 reapedChildrenCpuMs()
{
    QFile file(u"/proc/self/stat"_s);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = file.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    static const long ticks = sysconf(_SC_CLK_TCK);
    return fields.size() < 15 ? 0 : (fields.at(13).toLongLong() + fields.at(14).toLongLong()) * 1000 / ticks;
}

// The CPU time of the threads that draw a process's frames, in
// milliseconds: its GUI thread, the render thread and the rasterizer's
// threads. They live as long as the window, so two readings give their
// share of the time between.
qint64 drawingCpuMs(qint64 pid)
{
    const QString tasks = u"/proc/%1/task/"_s.arg(pid);
    qint64 total = 0;
    for (const QString &tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + tid + u"/comm"_s);
        const QByteArray name = comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray();
        if (tid.toLongLong() == pid || name == "QSGRenderThread" || name.startsWith("llvmpipe-"))
            total += qMax<qint64>(0, statCpuMs(tasks + tid + u"/stat"_s));
    }
    return total;
}

// Those of the libraries no view should load that the process has mapped.
QStringList unwantedLibraries(qint64 pid)
{
    QFile file(u"/proc/%1/maps"_s.arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {u"(maps unreadable)"_s};
    const QByteArray maps = file.readAll();
    QStringList found;
    for (const char *library : {"Qt5Compat", "qtgraphicaleffects", "libQt6ShaderTools", "libQt6QuickShapes", "qmlshapesplugin"}) {
        if (maps.contains(library))
            found << QString::fromLatin1(library);
    }
    return found;
}

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A child whose standard output is read line by line.
class Child {
public:
    Child(const QString &program, const QStringList &arguments, bool echoErrors = false)
    {
        _process.setProgram(program);
        _process.setArguments(arguments);
        _process.setProcessChannelMode(echoErrors ? QProcess::ForwardedErrorChannel : QProcess::SeparateChannels);
        if (!echoErrors)
            _process.setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(&_process, &QProcess::readyReadStandardOutput, &_process, [this] {
            while (_process.canReadLine())
                _lines.append(QString::fromUtf8(_process.readLine()).trimmed());
        });
        _process.start();
    }
    ~Child() { stop(); }

    qint64 pid() const { return _process.processId(); }
    bool running() const { return _process.state() != QProcess::NotRunning; }
    const QStringList &lines() const { return _lines; }

    // The first line starting with prefix, waiting up to timeoutMs for it.
    std::optional<QString> waitForLine(const QString &prefix, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (true) {
            for (const QString &line : std::as_const(_lines)) {
                if (line.startsWith(prefix))
                    return line;
            }
            if (deadline.hasExpired() || !running())
                return std::nullopt;
            waitMs(20);
        }
    }

    // The frames drawn so far, from the last "frames COUNT NS" line.
    qint64 framesSoFar() const
    {
        for (qsizetype i = _lines.size() - 1; i >= 0; --i) {
            if (_lines.at(i).startsWith(u"frames "))
                return _lines.at(i).section(u' ', 1, 1).toLongLong();
        }
        return 0;
    }

    void stop()
    {
        if (!running())
            return;
        _process.terminate();
        if (!_process.waitForFinished(5000)) {
            _process.kill();
            _process.waitForFinished(5000);
        }
    }

private:
    QProcess _process;
    QStringList _lines;
};

struct Window {
    double seconds = 0;
    qint64 frames = 0;
    qint64 cpuMs = 0;
    qint64 drawingMs = 0;
    // For the application: the libraries of unwantedLibraries() it mapped.
    QStringList unwanted;

    double fps() const { return seconds > 0 ? frames / seconds : 0; }
    double cpuPercent() const { return seconds > 0 ? cpuMs / (seconds * 10) : 0; }
    // -1 when nothing was drawn.
    double msPerFrame() const { return frames > 0 ? double(cpuMs) / frames : -1; }
    double drawingMsPerFrame() const { return frames > 0 ? double(drawingMs) / frames : -1; }
    double restPercent() const { return seconds > 0 ? (cpuMs - drawingMs) / (seconds * 10) : 0; }
};

// Watches a child that prints "frames COUNT NS" every second.
Window watch(Child &child, int warmUpMs, int seconds)
{
    waitMs(warmUpMs);
    // Counts are printed on whole seconds: start right after one.
    const qint64 firstFrames = child.framesSoFar();
    const qint64 firstCpu = cpuTimeMs(child.pid());
    const qint64 firstDrawing = drawingCpuMs(child.pid());
    QElapsedTimer clock;
    clock.start();
    waitMs(seconds * 1000);
    Window window;
    window.cpuMs = cpuTimeMs(child.pid()) - firstCpu;
    window.drawingMs = drawingCpuMs(child.pid()) - firstDrawing;
    window.seconds = clock.elapsed() / 1000.0;
    window.frames = child.framesSoFar() - firstFrames;
    return window;
}

struct Bench {
    QString server;
    int seconds = 120;
    int warmUpMs = 10000;
    std::unique_ptr<Child> devServer;
};

std::optional<Window> measureScreen(Bench &bench, const QString &screen, bool play)
{
    QStringList arguments{u"--server"_s, bench.server, u"--frames"_s, u"--screen"_s, screen};
    if (play)
        arguments << u"--play"_s;
    Child app(QStringLiteral(LUMO_BENCH_APP), arguments);
    if (!app.waitForLine(u"screen "_s, 90000)) {
        std::fprintf(stderr, "idle: the %s screen did not come up\n", qPrintable(screen));
        return std::nullopt;
    }
    Window window = watch(app, bench.warmUpMs, bench.seconds);
    window.unwanted = unwantedLibraries(app.pid());
    return window;
}

Window measureBare(Bench &bench, double hz)
{
    Child bare(QStringLiteral(LUMO_BENCH_APP), {u"--bare"_s, u"--frames"_s, u"--redraw-hz"_s, QString::number(hz, 'f', 2)});
    bare.waitForLine(u"frame root"_s, 30000);
    return watch(bare, bench.warmUpMs / 2, bench.seconds);
}

// gst-launch-1.0 playing the stream into a clock-synced fake sink, launched
// again at each song's end; its CPU share over the window.
double measureGstLaunch(Bench &bench, const QString &uri)
{
    const QStringList arguments{u"-q"_s, u"playbin"_s, u"uri="_s + uri, u"audio-sink=fakesink sync=true"_s,
                                u"video-sink=fakesink"_s};
    auto player = std::make_unique<Child>(u"gst-launch-1.0"_s, arguments);
    waitMs(bench.warmUpMs / 2);
    const qint64 reapedBefore = reapedChildrenCpuMs();
    const qint64 liveBefore = cpuTimeMs(player->pid());
    QElapsedTimer clock;
    clock.start();
    int launches = 1;
    while (clock.elapsed() < bench.seconds * 1000) {
        waitMs(100);
        if (!player->running()) {
            player = std::make_unique<Child>(u"gst-launch-1.0"_s, arguments);
            ++launches;
        }
    }
    const qint64 liveAfter = cpuTimeMs(player->pid());
    const double seconds = clock.elapsed() / 1000.0;
    // Children reaped in the window: the first launch's whole time counts,
    // less what it had used before the window.
    const qint64 reaped = reapedChildrenCpuMs() - reapedBefore;
    const qint64 cpuMs = launches == 1 ? liveAfter - liveBefore : reaped - liveBefore + liveAfter;
    std::printf("gst-launch: %d launch(es) in %.0f s\n", launches, seconds);
    return cpuMs / (seconds * 10);
}

bool signIn(Bench &bench)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral(LUMO_BENCH_APP), {u"--server"_s, bench.server, u"--sign-in"_s, u"1234"_s});
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

// The audio address the application fetched, from the dev server's log.
QString streamUri(const Bench &bench)
{
    static const QRegularExpression media(u"^GET (/media/\\S+) 20[06]"_s);
    for (const QString &line : bench.devServer->lines()) {
        const QRegularExpressionMatch match = media.match(line);
        if (match.hasMatch())
            return bench.server + match.captured(1);
    }
    return {};
}

struct Row {
    QString screen;
    Window app;
    Window bare;
};

QString figure(double value, const QString &suffix = {})
{
    return value >= 0 ? QString::number(value, 'f', 2) + suffix : u"-"_s;
}

void printRows(const QList<Row> &rows, double gstPercent)
{
    std::printf("\nidle, %s per screen, load average %s\n", qPrintable(QString::number(rows.isEmpty() ? 0 : rows.first().app.seconds, 'f', 0) + u" s"_s),
                qPrintable(loadAverage()));
    std::printf("gst-launch playbin: %.2f %% CPU\n", gstPercent);
    std::printf("ms/f: the whole process's CPU per frame; drawing: its drawing threads' per frame; rest: its other threads' share\n");
    std::printf("%-16s %6s %6s %7s %8s %6s %11s %11s %8s %9s %s\n", "screen", "fps", "CPU %", "ms/f", "drawing",
                "rest %", "bare ms/f", "bare drawing", "ratio", "limit %", "goals (drawing ratio <= 1.5x, CPU <= limit)");
    for (const Row &row : rows) {
        const double drawing = row.app.drawingMsPerFrame();
        const double bareDrawing = row.bare.drawingMsPerFrame();
        const double limit = 2 * (gstPercent + row.bare.cpuPercent());
        const bool ratioKnown = drawing >= 0 && bareDrawing > 0;
        const double ratio = ratioKnown ? drawing / bareDrawing : -1;
        std::printf("%-16s %6.2f %6.2f %7s %8s %6.2f %11s %11s %8s %9.2f %s, %s\n", qPrintable(row.screen),
                    row.app.fps(), row.app.cpuPercent(), qPrintable(figure(row.app.msPerFrame())),
                    qPrintable(figure(drawing)), row.app.restPercent(), qPrintable(figure(row.bare.msPerFrame())),
                    qPrintable(figure(bareDrawing)), qPrintable(figure(ratio, u"x"_s)), limit,
                    !ratioKnown ? "ratio -" : ratio <= 1.5 ? "ratio met" : "ratio MISSED",
                    row.app.cpuPercent() <= limit ? "CPU met" : "CPU MISSED");
    }
    std::printf("mapped by the application (Qt5Compat, the shader tools, Qt Quick Shapes):");
    for (const Row &row : rows)
        std::printf(" %s %s;", qPrintable(row.screen), row.app.unwanted.isEmpty() ? "none" : qPrintable(row.app.unwanted.join(u", "_s)));
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Bench bench;
    if (argc > 1)
        bench.seconds = qMax(5, QString::fromLocal8Bit(argv[1]).toInt());
    QStringList screens{u"login"_s, u"player"_s, u"home"_s, u"albums"_s, u"menu"_s, u"background"_s, u"background-video"_s};
    if (argc > 2) {
        QStringList chosen;
        for (int i = 2; i < argc; ++i)
            chosen << QString::fromLocal8Bit(argv[i]);
        screens = chosen;
    }
    bench.warmUpMs = qBound(3000, bench.seconds * 1000 / 6, 10000);
    const QString port = qEnvironmentVariable("LUMO_BENCH_PORT", u"3061"_s);
    bench.server = u"http://127.0.0.1:"_s + port;
    // The demo songs are made once and kept beside the benchmark.
    const QString mediaDir = QCoreApplication::applicationDirPath() + u"/media"_s;
    QDir().mkpath(mediaDir);

    std::printf("idle: %d s per screen after a %d s warm-up; load average %s\n", bench.seconds, bench.warmUpMs / 1000,
                qPrintable(loadAverage()));
    std::printf("idle: Xvfb has no window manager: background mode keeps the 450x800 window\n");
    std::fflush(stdout);
    bench.devServer = std::make_unique<Child>(QStringLiteral(LUMO_DEVSERVER),
                                              QStringList{u"--port"_s, port, u"--media-dir"_s, mediaDir}, true);
    if (!bench.devServer->waitForLine(u"lumo-devserver: listening"_s, 600000)) {
        std::fprintf(stderr, "idle: the dev server did not start\n");
        return 1;
    }

    QList<Row> rows;
    auto measure = [&](const QString &screen, bool play) {
        const std::optional<Window> window = measureScreen(bench, screen, play);
        if (!window)
            return false;
        const double hz = window->fps();
        const Window bare = measureBare(bench, hz);
        std::printf("%s: %.2f fps, %.2f %% CPU (drawing %s ms a frame); bare at %.2f Hz: %.2f fps, %.2f %% CPU (drawing %s ms a frame)\n",
                    qPrintable(screen), hz, window->cpuPercent(), qPrintable(figure(window->drawingMsPerFrame())), hz,
                    bare.fps(), bare.cpuPercent(), qPrintable(figure(bare.drawingMsPerFrame())));
        std::fflush(stdout);
        rows.append({screen, *window, bare});
        return true;
    };

    // Signed out first: the sign-in page, silent. Then signed in and
    // playing; gst-launch plays the stream the first playing screen fetched.
    if (screens.contains(u"login"_s))
        measure(u"login"_s, false);
    if (!signIn(bench)) {
        std::fprintf(stderr, "idle: the sign-in failed\n");
        return 1;
    }
    double gstPercent = 0;
    bool gstMeasured = false;
    for (const QString &screen : std::as_const(screens)) {
        if (screen == u"login")
            continue;
        measure(screen, true);
        if (std::exchange(gstMeasured, true))
            continue;
        const QString uri = streamUri(bench);
        if (uri.isEmpty()) {
            std::fprintf(stderr, "idle: no stream address in the dev server's log\n");
            continue;
        }
        gstPercent = measureGstLaunch(bench, uri);
        std::printf("gst-launch playbin %s: %.2f %% CPU\n", qPrintable(uri), gstPercent);
    }
    printRows(rows, gstPercent);
    return 0;
}
