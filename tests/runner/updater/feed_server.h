/*
 * Answers HTTP requests on a loopback port with whatever status, body and location the test has
 * put in the public fields. The fields are read when a request is complete, so they can be set any
 * time before that, and requests counts the answers given.
 */
#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

// A loopback HTTP server with one answer for every request: enough to serve
// an update feed, an error status or a redirect.
class FeedServer : public QObject {
public:
    int status = 200;
    QByteArray body;
    QByteArray location;
    int requests = 0;

    FeedServer()
    {
        // Port 0 lets the system pick a free one, so several servers can run side by side; url()
        // reports it.
        _server.listen(QHostAddress::LocalHost, 0);
        connect(&_server, &QTcpServer::newConnection, this, &FeedServer::_accept);
    }

    bool isListening() const { return _server.isListening(); }
    QUrl url(const QString &path = QStringLiteral("/desktop/appcast.xml")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(_server.serverPort()).arg(path));
    }

private:
    void _accept()
    {
        while (QTcpSocket *socket = _server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            auto request = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
                // A request may arrive in pieces, so they are gathered until the blank line that
                // ends the headers.
                request->append(socket->readAll());
                if (!request->contains("\r\n\r\n"))
                    return;
                ++requests;
                QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + " X\r\n";
                if (!location.isEmpty())
                    answer += "Location: " + location + "\r\n";
                answer += "Content-Type: application/rss+xml\r\nContent-Length: " + QByteArray::number(body.size())
                    + "\r\nConnection: close\r\n\r\n" + body;
                socket->write(answer);
                // Closes only after the pending bytes are written, so the answer isn't cut off.
                socket->disconnectFromHost();
            });
        }
    }

    QTcpServer _server;
};
