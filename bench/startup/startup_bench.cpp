// Start-up time and peak memory of the application, side by side with a
// bare Qt Quick window of the same Qt and platform plug-in. Each run is a
// fresh child process: the bare window, the application signed out (its
// root view is the login screen) and the application signed in (the root
// view is the main screen). The first frame is the splash's, or the root
// view's when the start-up is done before the window's first frame. The
// kinds take turns, so a change of the machine's load hits them alike. For
// each run it measures the time from just before the child is started to
// its first frame and to the first frame of its root view, and the peak
// resident memory (VmHWM) a moment after that frame; then it prints the
// minimum, median and maximum per kind and the ratios to the bare window
// beside the goals.
//
// Before the timed runs, one untimed run of each kind makes what an everyday
// start finds already there: the QML and font caches, the welcome slides
// seen (signed out) and the cached queue of the signed-in user. The sign-in
// is stored again before each signed-in run and forgotten before each
// signed-out one, by short untimed children.
//
//   startup_bench [runs per kind, default 10]
#include "bench_stats.h"
#include "process_sample.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// How long after the root view's first frame the peak memory is read: the
// frame is out, the work it started has had a moment.
constexpr auto settleAfterRoot = 500ms;
// How long the untimed signed-in run stays up: the queue is fetched and
// cached, as after any day's use.
constexpr auto warmUpStay = 4s;
constexpr auto runTimeout = 60s;
// The goals against the bare window: each start to its root view, and the
// peak memory signed in and signed out.
constexpr double startGoal = 1.25;
constexpr double signedInMemoryGoal = 1.25;
constexpr double signedOutMemoryGoal = 1.2;

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

QString loadAverage()
{
    QFile file(u"/proc/loadavg"_s);
    if (!file.open(QIODevice::ReadOnly))
        return u"?"_s;
    return QString::fromLatin1(file.readAll().trimmed());
}

enum class Kind { bare, signedOut, signedIn };
constexpr Kind kinds[] = {Kind::bare, Kind::signedOut, Kind::signedIn};

const char *nameOf(Kind kind)
{
    switch (kind) {
    case Kind::bare: return "bare window";
    case Kind::signedOut: return "signed out";
    case Kind::signedIn: return "signed in";
    }
    return "?";
}

struct Run {
    double firstMs = 0;
    double rootMs = 0;
    double peakMb = 0;
};

struct Bench {
    QString server;
    QString logPath;

    QStringList argsOf(Kind kind) const
    {
        if (kind == Kind::bare)
            return {u"--bare"_s};
        return {u"--server"_s, server};
    }

    // A short child that prepares the next run; false when it failed.
    bool prepare(const QStringList &args) const
    {
        QProcess child;
        child.setStandardOutputFile(logPath, QIODevice::Append);
        child.setStandardErrorFile(logPath, QIODevice::Append);
        child.start(QStringLiteral(LUMO_BENCH_APP), args);
        const bool done = child.waitForFinished(int(std::chrono::milliseconds(runTimeout).count()))
            && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
        if (!done) {
            std::fprintf(stderr, "startup: lumo_bench_app %s failed (log: %s)\n", qPrintable(args.join(u' ')),
                         qPrintable(logPath));
            child.kill();
            child.waitForFinished();
        }
        return done;
    }

    bool prepareFor(Kind kind) const
    {
        switch (kind) {
        case Kind::bare: return true;
        case Kind::signedOut: return prepare({u"--sign-out"_s});
        case Kind::signedIn: return prepare({u"--server"_s, server, u"--sign-in"_s, u"1234"_s});
        }
        return false;
    }

    // One child from start to the root view's first frame; it is stopped
    // `stay` after that frame.
    std::optional<Run> run(Kind kind, std::chrono::milliseconds stay = settleAfterRoot) const
    {
        QProcess child;
        child.setStandardErrorFile(logPath, QIODevice::Append);
        qint64 firstNs = -1;
        qint64 rootNs = -1;
        QEventLoop loop;
        QByteArray pending;
        QObject::connect(&child, &QProcess::readyReadStandardOutput, &loop, [&] {
            pending += child.readAllStandardOutput();
            qsizetype end;
            while ((end = pending.indexOf('\n')) >= 0) {
                const QList<QByteArray> words = pending.left(end).split(' ');
                pending.remove(0, end + 1);
                if (words.size() == 3 && words.at(0) == "frame") {
                    const qint64 at = words.at(2).toLongLong();
                    if (words.at(1) == "first")
                        firstNs = at;
                    else if (words.at(1) == "root")
                        rootNs = at;
                }
                if (rootNs >= 0)
                    QTimer::singleShot(stay, &loop, &QEventLoop::quit);
            }
        });
        QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(runTimeout, &loop, &QEventLoop::quit);
        const qint64 startNs = steadyNs();
        child.start(QStringLiteral(LUMO_BENCH_APP), argsOf(kind));
        loop.exec();
        const ProcessSample sample = child.state() == QProcess::Running ? sampleProcess(child.processId()) : ProcessSample{};
        child.terminate();
        if (!child.waitForFinished(5000)) {
            child.kill();
            child.waitForFinished();
        }
        if (firstNs < 0 || rootNs < 0 || sample.peakRssKb <= 0) {
            std::fprintf(stderr, "startup: the %s run did not reach its root view (log: %s)\n", nameOf(kind),
                         qPrintable(logPath));
            return std::nullopt;
        }
        return Run{(firstNs - startNs) / 1e6, (rootNs - startNs) / 1e6, sample.peakRssKb / 1024.0};
    }
};

// The dev server as a child, once it accepts connections.
bool startServer(QProcess &server, quint16 port, const QString &mediaDir, const QString &logPath)
{
    server.setStandardOutputFile(logPath, QIODevice::Append);
    server.setStandardErrorFile(logPath, QIODevice::Append);
    server.start(QStringLiteral(LUMO_DEVSERVER), {u"--port"_s, QString::number(port), u"--media-dir"_s, mediaDir});
    // The demo songs are made before it listens; that can take a while.
    const QDeadlineTimer deadline(300s);
    while (!deadline.hasExpired() && server.state() != QProcess::NotRunning) {
        QTcpSocket probe;
        probe.connectToHost(u"127.0.0.1"_s, port);
        if (probe.waitForConnected(200))
            return true;
        server.waitForFinished(200);
    }
    return false;
}

void printSpread(const char *label, const Spread &spread, const char *unit)
{
    std::printf("    %-6s %8.1f %8.1f %8.1f %s\n", label, spread.min, spread.median, spread.max, unit);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 10;
    const quint16 port = quint16(qEnvironmentVariableIntValue("LUMO_BENCH_PORT") ?: 3061);

    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 1;
    // Removed at the end unless the benchmark fails: then the children's
    // log stays there to be read.
    Bench bench{u"http://127.0.0.1:%1"_s.arg(port), scratch.filePath(u"children.log"_s)};

    std::printf("startup: %d runs of each kind, load average before: %s\n", runs, qPrintable(loadAverage()));
    std::fflush(stdout);
    QProcess server;
    if (!startServer(server, port, scratch.filePath(u"media"_s), scratch.filePath(u"server.log"_s))) {
        std::fprintf(stderr, "startup: the dev server did not start on 127.0.0.1:%u\n", unsigned(port));
        scratch.setAutoRemove(false);
        return 1;
    }

    bool failed = false;
    // One untimed run of each kind first: an everyday start finds its caches.
    for (Kind kind : kinds) {
        const auto stay = kind == Kind::signedIn ? std::chrono::milliseconds(warmUpStay) : settleAfterRoot;
        failed |= !bench.prepareFor(kind) || !bench.run(kind, stay);
    }

    QMap<Kind, QList<Run>> results;
    for (int round = 0; round < runs && !failed; ++round) {
        // The order turns each round: no kind always follows the same one.
        for (int index = 0; index < 3 && !failed; ++index) {
            const Kind kind = kinds[(round + index) % 3];
            if (!bench.prepareFor(kind)) {
                failed = true;
                break;
            }
            const std::optional<Run> run = bench.run(kind);
            if (!run) {
                failed = true;
                break;
            }
            results[kind].append(*run);
            std::printf("  run %2d %-12s first %7.1f ms  root %7.1f ms  peak %6.1f MB\n", round + 1, nameOf(kind),
                        run->firstMs, run->rootMs, run->peakMb);
            std::fflush(stdout);
        }
    }
    server.terminate();
    server.waitForFinished(5000);
    if (failed) {
        scratch.setAutoRemove(false);
        return 1;
    }

    auto spreadOf = [&](Kind kind, double Run::*field) {
        QList<double> values;
        for (const Run &run : results.value(kind))
            values.append(run.*field);
        return Spread::of(values);
    };
    const Spread bareRoot = spreadOf(Kind::bare, &Run::rootMs);
    const Spread bareFirst = spreadOf(Kind::bare, &Run::firstMs);
    const Spread barePeak = spreadOf(Kind::bare, &Run::peakMb);

    std::printf("\n%-12s %8s %8s %8s\n", "", "min", "median", "max");
    for (Kind kind : kinds) {
        std::printf("  %s\n", nameOf(kind));
        printSpread("first", spreadOf(kind, &Run::firstMs), "ms");
        printSpread("root", spreadOf(kind, &Run::rootMs), "ms");
        printSpread("peak", spreadOf(kind, &Run::peakMb), "MB");
    }

    // Ratios to the bare window's median; the spread shows the runs' own
    // minimum and maximum against it.
    auto ratio = [](const Spread &spread, const Spread &bare) {
        return Spread{spread.min / bare.median, spread.median / bare.median, spread.max / bare.median, spread.count};
    };
    // goal 0: none.
    auto printRatio = [&](const char *label, const Spread &spread, double goal) {
        std::printf("  %-26s median %.2fx (%.2fx to %.2fx)", label, spread.median, spread.min, spread.max);
        if (goal > 0)
            std::printf("  goal %.2fx: %s", goal, spread.median <= goal ? "met" : "missed");
        std::printf("\n");
    };
    std::printf("\nagainst the bare window (median):\n");
    printRatio("first frame (signed out)", ratio(spreadOf(Kind::signedOut, &Run::firstMs), bareFirst), 0);
    printRatio("signed-out root view", ratio(spreadOf(Kind::signedOut, &Run::rootMs), bareRoot), startGoal);
    printRatio("signed-in root view", ratio(spreadOf(Kind::signedIn, &Run::rootMs), bareRoot), startGoal);
    printRatio("signed-out peak memory", ratio(spreadOf(Kind::signedOut, &Run::peakMb), barePeak), signedOutMemoryGoal);
    printRatio("signed-in peak memory", ratio(spreadOf(Kind::signedIn, &Run::peakMb), barePeak), signedInMemoryGoal);
    std::printf("load average after: %s\n", qPrintable(loadAverage()));
    std::printf("startup: first frame %.2fx, signed-out root %.2fx, signed-in root %.2fx (goal %.2fx), memory %.2fx signed "
                "in (goal %.2fx), %.2fx signed out (goal %.2fx)\n",
                spreadOf(Kind::signedOut, &Run::firstMs).median / bareFirst.median,
                spreadOf(Kind::signedOut, &Run::rootMs).median / bareRoot.median,
                spreadOf(Kind::signedIn, &Run::rootMs).median / bareRoot.median, startGoal,
                spreadOf(Kind::signedIn, &Run::peakMb).median / barePeak.median, signedInMemoryGoal,
                spreadOf(Kind::signedOut, &Run::peakMb).median / barePeak.median, signedOutMemoryGoal);
    return 0;
}
