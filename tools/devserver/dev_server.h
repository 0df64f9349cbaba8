#pragma once

#include "demo_data.h"
#include "dev_answer.h"
#include "dev_hold.h"
#include "dev_request.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>
#include <variant>

class QHttpServerResponder;
class QTcpSocket;

// A stand-in of the application server on 127.0.0.1, for tests (real HTTP
// over loopback) and for running the application without the real server
// (the program lumo-devserver). It speaks the server's envelope {"data": ...}
// and its error body {"error": {"code", "message"}}.
//
// Each request is answered by the first of:
//  1. silent mode (setSilent): nothing is ever answered;
//  2. the next scripted entry for its method and exact path, consumed in
//     order: an answer (enqueue) or a hold that the test releases later
//     (holdNext);
//  3. the route registered for its method and path (route); the demo
//     routes of DemoData are registered at construction, a test's route for
//     the same method and path replaces them;
//  4. 404 {"error": {"code": "RESOURCE_NOT_FOUND"}}.
//
// stop() closes the listener and drops every open connection, as a server
// going down does; start() with the same port then serves again with the
// same routes, scripts and demo state (its tokens stay valid).
//
// Paths are URL paths as the server sees them: DevServer::api("/auth/refresh")
// gives "/api/v1/auth/refresh". Every request is recorded (requests()) and
// announced (requestReceived) before it is answered.
//
//   DevServer server;
//   QVERIFY(server.start());
//   ApiClient client(tokens, server.baseUrl());
//   server.enqueue("GET", DevServer::api("/stores/me"), DevAnswer::error(404, "STORE_NOT_FOUND"));
class DevServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    using Handler = std::function<DevAnswer(const DevRequest &request)>;

    explicit DevServer(QObject *parent = nullptr);
    ~DevServer() override;

    // Listens on 127.0.0.1 only; 0 takes any free port. False when the port
    // cannot be bound.
    bool start(quint16 port = 0);
    void stop();
    bool isListening() const;
    quint16 port() const { return _port; }
    QUrl rootUrl() const;       // http://127.0.0.1:<port>
    QUrl baseUrl() const;       // http://127.0.0.1:<port>/api/v1
    static QString api(const QString &path); // "/api/v1" + path

    // A "*" segment in the path matches any one segment ("/api/v1/albums/*").
    void route(const QByteArray &method, const QString &path, Handler handler);
    // The handler registered for exactly this method and path (empty when
    // none), for a route that wraps the one it replaces.
    Handler routeOf(const QByteArray &method, const QString &path) const;

    void enqueue(const QByteArray &method, const QString &path, const DevAnswer &answer);
    DevHold *holdNext(const QByteArray &method, const QString &path);
    void setSilent(bool silent) { _silent = silent; }
    // Writes the rest of every answer stalled so far (DevAnswer::stalledAfter).
    void resumeStalled();
    int stalledCount() const { return int(_stalls.size()); }

    const QList<DevRequest> &requests() const { return _requests; }
    QList<DevRequest> requestsTo(const QByteArray &method, const QString &path) const;
    void clearRequests();

    DemoData &demo() { return *_demo; }

Q_SIGNALS:
    void requestReceived(const DevRequest &request);
    // After the answer is written; status 0 for a dropped connection.
    void answered(const DevRequest &request, int status);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    friend class DevHold;

    struct Route {
        QByteArray method;
        QString path;
        QStringList segments;
        Handler handler;
    };
    using ScriptedAnswer = std::variant<DevAnswer, QPointer<DevHold>>;

    static QString _key(const QByteArray &method, const QString &path);
    DevAnswer _routeAnswer(const DevRequest &request) const;
    void _answer(const DevRequest &request, std::shared_ptr<QHttpServerResponder> responder,
                 QPointer<QTcpSocket> socket, const DevAnswer &answer);
    void _write(const DevRequest &request, const std::shared_ptr<QHttpServerResponder> &responder,
                QTcpSocket *socket, const DevAnswer &answer);

    struct StalledAnswer {
        DevRequest request;
        std::shared_ptr<QHttpServerResponder> responder;
        QPointer<QTcpSocket> socket;
        QByteArray rest;
        int status = 200;
    };

    quint16 _port = 0;
    bool _silent = false;
    QList<Route> _routes;
    QHash<QString, std::deque<ScriptedAnswer>> _scripts;
    QList<DevRequest> _requests;
    QList<StalledAnswer> _stalls;
    int _nextIndex = 0;
    std::unique_ptr<DemoData> _demo;
};
