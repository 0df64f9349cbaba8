#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <malloc.h>
#include <unistd.h>

#include <atomic>

// What a benchmark reads of a process's own footprint: resident memory and
// its peak (VmRSS, VmHWM), the heap in use (malloc), the QObjects alive
// (after countQObjects()), the open file descriptors and the threads.
struct ProcessSample {
    qint64 rssKb = 0;
    qint64 peakRssKb = 0;
    qint64 heapKb = 0;
    qint64 objects = -1;
    qint64 fds = 0;
    qint64 threads = 0;
};

// Qt's table of hooks for debugging tools (qhooks_p.h, which is not
// installed): entry 3 is called for every QObject made, entry 4 for every
// one destroyed.
extern Q_DECL_IMPORT quintptr qtHookData[];

inline std::atomic<qint64> &liveQObjects()
{
    static std::atomic<qint64> count{-1};
    return count;
}

// Counts QObjects from now on; call before the first one is made.
inline void countQObjects()
{
    enum { hookVersion = 0, hookCount = 1, addObject = 3, removeObject = 4 };
    if (qtHookData[hookVersion] < 1 || qtHookData[hookCount] <= removeObject)
        return;
    liveQObjects() = 0;
    qtHookData[addObject] = reinterpret_cast<quintptr>(+[](QObject *) { ++liveQObjects(); });
    qtHookData[removeObject] = reinterpret_cast<quintptr>(+[](QObject *) { --liveQObjects(); });
}

// A "Name:   123 kB" field of /proc/<pid>/status; -1 when missing.
inline qint64 procStatusField(const QByteArray &status, const QByteArray &name)
{
    for (const QByteArray &line : status.split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The sample of another process (pid), or of this one (0): the heap and the
// QObjects only for this one.
inline ProcessSample sampleProcess(qint64 pid = 0)
{
    const QString dir = pid ? QStringLiteral("/proc/%1").arg(pid) : QStringLiteral("/proc/self");
    QFile file(dir + QStringLiteral("/status"));
    const QByteArray status = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    ProcessSample sample;
    sample.rssKb = procStatusField(status, "VmRSS:");
    sample.peakRssKb = procStatusField(status, "VmHWM:");
    sample.threads = procStatusField(status, "Threads:");
    if (!pid) {
        sample.heapKb = qint64(mallinfo2().uordblks / 1024);
        sample.objects = liveQObjects();
    }
    // The listing itself holds one descriptor, the same every time.
    sample.fds = QDir(dir + QStringLiteral("/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size();
    return sample;
}

// CPU time (user + system) of a /proc stat file (a process's or a thread's),
// in milliseconds; -1 when it cannot be read.
inline qint64 statCpuMs(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    // The command name may hold spaces: the fields start after its ')'.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    static const long ticks = sysconf(_SC_CLK_TCK);
    return (fields.at(11).toLongLong() + fields.at(12).toLongLong()) * 1000 / ticks;
}

// CPU time (user + system) a process has used so far, in milliseconds; this
// process for 0, -1 when it cannot be read.
inline qint64 cpuTimeMs(qint64 pid = 0)
{
    return statCpuMs(pid ? QStringLiteral("/proc/%1/stat").arg(pid) : QStringLiteral("/proc/self/stat"));
}
