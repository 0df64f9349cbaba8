/*
 * Answers each proxy query of the process with a direct connection or a closed port, and notes the
 * refused addresses in one shared list. Startup installs the factory and an exit routine. Taking
 * the list empties it, so the exit routine reports just what failOnRefused() has not already
 * taken.
 */
#include "loopback_guard.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QMutex>
#include <QNetworkProxyFactory>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {

// Queries may come from several threads, so the list is touched only under this lock.
QMutex refusedLock;
QStringList refusedAddresses;

// Port 9 (discard) on loopback: nobody listens there in a test run.
const QNetworkProxy closedPort(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 9);

class LoopbackOnly : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        const QString host = query.peerHostName();
        // A listening server asks too, without a peer.
        if (host.isEmpty() || LoopbackGuard::isLoopbackHost(host))
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        // A query without a URL, as from a plain socket, is noted as host and port, such as
        // "media.test:80".
        const QString address = query.url().isEmpty()
            ? host + u':' + QString::number(query.peerPort())
            : query.url().toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
        {
            const QMutexLocker locker(&refusedLock);
            refusedAddresses << address;
        }
        qWarning("[Test] 루프백이 아닌 주소로의 요청을 막았습니다: %s", qPrintable(address));
        return {closedPort};
    }
};

void reportUnclaimed()
{
    const QStringList refused = LoopbackGuard::takeRefused();
    if (refused.isEmpty())
        return;
    for (const QString &address : refused)
        std::fprintf(stderr, "FAIL! : a request left loopback: %s\n", qPrintable(address));
    // _Exit runs no further cleanup and need not flush streams, so flush first.
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

void install()
{
    QNetworkProxyFactory::setApplicationProxyFactory(new LoopbackOnly);
    qAddPostRoutine(reportUnclaimed);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)

namespace LoopbackGuard {

bool isLoopbackHost(const QString &host)
{
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    QString bare = host;
    // "[::1]" becomes "::1", which QHostAddress can parse.
    if (bare.startsWith(u'[') && bare.endsWith(u']'))
        bare = bare.mid(1, bare.size() - 2);
    const QHostAddress address(bare);
    // Other host names do not parse, leaving a null address: refused without a lookup.
    return !address.isNull() && address.isLoopback();
}

QStringList takeRefused()
{
    const QMutexLocker locker(&refusedLock);
    return std::exchange(refusedAddresses, {});
}

void failOnRefused()
{
    const QStringList refused = takeRefused();
    // The list is already emptied here, so a failed test's refusals do not carry over into the
    // next.
    if (refused.isEmpty() || QTest::currentTestFailed())
        return;
    const QByteArray message = "requests left loopback: " + refused.join(u", ").toUtf8();
    QTest::qFail(message.constData(), __FILE__, __LINE__);
}

} // namespace LoopbackGuard
