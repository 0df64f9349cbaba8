/*
 * Starts a DevServer on a local port and tests it from the client's side: restarting, stopping
 * with a request open, stalling an answer and expiring tokens. Plain requests go through call(),
 * which waits in an event loop and returns the status with the parsed JSON. Where a test must see
 * the exact bytes or the connection dropping, it writes the request to a QTcpSocket itself.
 */
#include "dev_server.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Reply {
    int status = 0; // 0: no HTTP answer (refused, dropped)
    QJsonObject body;
};

// One request over a connection of its own, waited for.
Reply call(const QByteArray &method, const QUrl &url, const QString &bearer = {}, const QJsonObject &body = {})
{
    QNetworkAccessManager http;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (!bearer.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    QNetworkReply *reply = http.sendCustomRequest(request, method, QJsonDocument(body).toJson());
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // A timeout gives the same status 0 as a refused connection. The reply is a child of `http`,
    // so it is freed on this path too.
    if (!finished.wait(5000))
        return {};
    Reply result;
    // Without an HTTP answer the attribute is invalid and toInt() gives 0.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A body that is not a JSON object becomes an empty object.
    result.body = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return result;
}

QString errorCode(const Reply &reply)
{
    // A missing key at either level ends in an empty string, not a failure.
    return reply.body.value(u"error"_s).toObject().value(u"code"_s).toString();
}

QUrl at(const DevServer &server, const QString &path)
{
    // Replaces just the path; scheme, host and port stay the server's.
    QUrl url = server.rootUrl();
    url.setPath(path);
    return url;
}

} // namespace

class TestDevServer : public QObject {
    Q_OBJECT
private slots:
    // A server that went down and came back on its port still knows the
    // sessions it issued, as a real one does.
    void restartKeepsPortAndSessions()
    {
        DevServer server;
        QVERIFY(server.start());
        // Kept from before the stop, because `playlist` below holds this port and is used again
        // after the restart.
        const quint16 port = server.port();
        const auto [access, refresh] = server.demo().issueTokens();
        const QUrl playlist = at(server, DevServer::api(u"/playlist"_s));
        QCOMPARE(call("GET", playlist, access).status, 200);

        server.stop();
        QVERIFY(!server.isListening());
        QCOMPARE(call("GET", playlist, access).status, 0);

        QVERIFY(server.start(port));
        QCOMPARE(server.port(), port);
        QCOMPARE(call("GET", playlist, access).status, 200);
    }

    // A request waiting for its answer when the server stops gets none: its
    // connection drops.
    void stopDropsOpenConnections()
    {
        DevServer server;
        QVERIFY(server.start());
        // The hold is set up before the request is sent, so that the request meets it.
        DevHold *hold = server.holdNext("GET", u"/held"_s);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write("GET /held HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        // Stopping before the request has arrived would test an idle connection instead of a
        // waiting request.
        QTRY_VERIFY(hold->hasArrived());

        server.stop();
        QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
        // Not even a status line was sent.
        QCOMPARE(socket.readAll(), QByteArray());
    }

    // A stalled answer sends its headers and the first bytes, then nothing
    // until the server resumes it.
    void stalledAnswerResumes()
    {
        DevServer server;
        QVERIFY(server.start());
        const QByteArray body(1000, 'x');
        server.route("GET", u"/media/*"_s, [&](const DevRequest &) {
            return DevAnswer::raw(200, body, "audio/wav").stalledAfter(100);
        });
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write("GET /media/a.wav HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QByteArray received;
        // Each retry appends what has arrived since, so a header block split over several reads is
        // still recognised.
        QTRY_VERIFY((received += socket.readAll()).contains("\r\n\r\n"));
        // Skips the four bytes of the blank line, so the size minus headerEnd counts body bytes:
        // if the separator starts at 120, headerEnd is 124, and 224 bytes received mean 100 of
        // body.
        const qsizetype headerEnd = received.indexOf("\r\n\r\n") + 4;
        // The header announces the full length although 100 bytes follow at first, so the client
        // knows that more is due.
        QVERIFY(received.contains("Content-Length: 1000"));
        QTRY_COMPARE((received += socket.readAll()).size() - headerEnd, 100);
        QCOMPARE(server.stalledCount(), 1);
        // Another answer goes out meanwhile; the stalled one still waits.
        QCOMPARE(call("GET", at(server, u"/nothing"_s)).status, 404);
        // The call above ran the event loop, which gave any further bytes time to arrive.
        received += socket.readAll();
        QCOMPARE(received.size() - headerEnd, 100);

        server.resumeStalled();
        QTRY_COMPARE((received += socket.readAll()).size() - headerEnd, 1000);
        QCOMPARE(received.mid(headerEnd), body);
        QCOMPARE(server.stalledCount(), 0);
    }

    // Expired access tokens are refused as expired; their refresh tokens
    // still renew the session once.
    void expiredAccessTokensRenewOnce()
    {
        DevServer server;
        QVERIFY(server.start());
        const auto [access, refresh] = server.demo().issueTokens();
        const QUrl playlist = at(server, DevServer::api(u"/playlist"_s));
        // Expires the token already issued; the refresh token is left usable.
        server.demo().expireAccessTokens();

        const Reply refused = call("GET", playlist, access);
        QCOMPARE(refused.status, 401);
        QCOMPARE(errorCode(refused), u"TOKEN_EXPIRED"_s);

        const QUrl renew = at(server, DevServer::api(u"/auth/refresh"_s));
        // Sent without a bearer token: the refresh token in the body is enough.
        const Reply renewed = call("POST", renew, {}, QJsonObject{{u"refresh_token"_s, refresh}});
        QCOMPARE(renewed.status, 200);
        const QString fresh = renewed.body.value(u"data"_s).toObject().value(u"access_token"_s).toString();
        QVERIFY(!fresh.isEmpty());
        QCOMPARE(call("GET", playlist, fresh).status, 200);
        // The same refresh token a second time is refused, since the first renewal used it up.
        QCOMPARE(call("POST", renew, {}, QJsonObject{{u"refresh_token"_s, refresh}}).status, 401);
    }
};

// No window is needed, but sockets and timers still need the event loop of a core application.
QTEST_GUILESS_MAIN(TestDevServer)
#include "tst_dev_server.moc"
