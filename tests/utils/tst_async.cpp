/*
 * Checks that fireAndLog() logs a failed task's message under the category it was given, after the
 * given prefix, and logs nothing for a task that succeeds. A temporary message handler collects
 * the output.
 */
#include "utils/async.h"
#include "utils/log.h"

#include <QCoroTask>
#include <QtTest>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

struct Logged {
    QString category;
    QString message;
};
// Global because a Qt message handler is a plain function and cannot capture anything.
QList<Logged> logged;

void collect(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    logged.append({QString::fromUtf8(context.category ? context.category : ""), message});
}

QCoro::Task<> failing()
{
    // The co_return below is never reached, but it makes this a coroutine: the exception ends up
    // in the task instead of escaping from the call.
    throw std::runtime_error("boom");
    co_return;
}

QCoro::Task<> succeeding()
{
    co_return;
}

} // namespace

class TestAsync : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Work nobody waits for reports its failure in the caller's area, with
    // the caller's line, and a success says nothing.
    void fireAndLogUsesTheCallersCategory()
    {
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(&collect);
        fireAndLog(lcPlayback, failing(), u"[Playback] 실패 (무시): "_s);
        fireAndLog(lcApi, succeeding(), u"[Api] 실패 (무시): "_s);
        // Restored before the comparisons, since a failing QCOMPARE returns at once and would
        // leave the collector installed.
        qInstallMessageHandler(previous);

        QCOMPARE(logged.size(), 1);
        QCOMPARE(logged.first().category, u"lumo.playback"_s);
        QCOMPARE(logged.first().message, u"[Playback] 실패 (무시): boom"_s);
    }
};

QTEST_GUILESS_MAIN(TestAsync)
#include "tst_async.moc"
