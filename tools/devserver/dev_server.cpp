/*
 * Answers loopback HTTP requests from scripts, holds and routes. handleRequest records a request
 * and chooses its answer; _answer applies the delay and _write puts the result on the socket. A
 * held request joins the same path at _answer once it is both released and arrived. The responder
 * travels as a shared pointer, so that timers, holds and stalled answers can finish a response
 * after handleRequest has returned; the socket travels with them as a QPointer, so that they
 * notice when it has been deleted.
 */
#include "dev_server.h"

#include "demo_data.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// Capitals matter: the result is compared byte for byte with the method given to route(),
// enqueue() and holdNext(), so a route registered for "get" is not found.
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    case QHttpServerRequest::Method::Connect:
        return "CONNECT";
    case QHttpServerRequest::Method::Trace:
        return "TRACE";
    default:
        return "UNKNOWN";
    }
}

QStringList segmentsOf(const QString &path)
{
    // Empty parts are dropped, so "/a//b/" and "/a/b" give the same segments.
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

bool matches(const QStringList &pattern, const QStringList &segments)
{
    if (pattern.size() != segments.size())
        return false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != QLatin1String("*") && pattern[i] != segments[i])
            return false;
    }
    return true;
}

} // namespace

DevServer::DevServer(QObject *parent)
    : QAbstractHttpServer(parent)
{
    _demo = std::make_unique<DemoData>(*this);
}

DevServer::~DevServer() = default;

bool DevServer::start(quint16 port)
{
    // A listener closed by stop() listens again: the server keeps it and its
    // connection to the request handling.
    for (QTcpServer *listener : servers()) {
        // Starting twice is refused and leaves _port as it was.
        if (listener->isListening())
            return false;
        if (!listener->listen(QHostAddress::LocalHost, port))
            return false;
        // Read back from the listener, because port 0 lets the system choose one.
        _port = listener->serverPort();
        return true;
    }
    // Reached while no listener exists yet; listen() returns the bound port, or 0 on failure.
    _port = listen(QHostAddress::LocalHost, port);
    return _port != 0;
}

void DevServer::stop()
{
    // The stalled remainders belong to connections aborted below, so they must not be resumed
    // after a restart.
    _stalls.clear();
    for (QTcpServer *listener : servers()) {
        listener->close();
        // The accepted connections are the listener's children.
        for (QTcpSocket *socket : listener->findChildren<QTcpSocket *>())
            socket->abort();
    }
}

bool DevServer::isListening() const
{
    const QList<QTcpServer *> listeners = servers();
    return std::any_of(listeners.cbegin(), listeners.cend(), [](const QTcpServer *l) { return l->isListening(); });
}

void DevServer::resumeStalled()
{
    // Emptying _stalls before the loop means that a slot of answered may call this again, or cause
    // a new stall, without disturbing the iteration.
    const QList<StalledAnswer> stalls = std::exchange(_stalls, {});
    for (const StalledAnswer &stall : stalls) {
        // A stall whose client has gone is discarded, without an answered signal.
        if (!stall.socket || stall.socket->state() != QAbstractSocket::ConnectedState)
            continue;
        stall.responder->writeBody(stall.rest);
        Q_EMIT answered(stall.request, stall.status);
    }
}

QUrl DevServer::rootUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(_port));
}

QUrl DevServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(_port));
}

QString DevServer::api(const QString &path)
{
    return QStringLiteral("/api/v1") + path;
}

void DevServer::route(const QByteArray &method, const QString &path, Handler handler)
{
    // Replacing in place keeps the route's position, which decides between overlapping wildcards
    // in _routeAnswer.
    for (auto &existing : _routes) {
        if (existing.method == method && existing.path == path) {
            existing.handler = std::move(handler);
            return;
        }
    }
    _routes.append({method, path, segmentsOf(path), std::move(handler)});
}

DevServer::Handler DevServer::routeOf(const QByteArray &method, const QString &path) const
{
    for (const auto &existing : _routes) {
        if (existing.method == method && existing.path == path)
            return existing.handler;
    }
    return {};
}

void DevServer::enqueue(const QByteArray &method, const QString &path, const DevAnswer &answer)
{
    // Answers and holds share one queue per key, so they are used in the order in which they were
    // scripted.
    _scripts[_key(method, path)].push_back(answer);
}

DevHold *DevServer::holdNext(const QByteArray &method, const QString &path)
{
    auto *hold = new DevHold(this);
    // Held weakly: if the hold is deleted before its request arrives, handleRequest finds null
    // here, uses up the entry and goes on to the routes.
    _scripts[_key(method, path)].push_back(QPointer<DevHold>(hold));
    return hold;
}

QList<DevRequest> DevServer::requestsTo(const QByteArray &method, const QString &path) const
{
    QList<DevRequest> found;
    for (const auto &request : _requests) {
        if (request.method == method && request.path == path)
            found.append(request);
    }
    return found;
}

void DevServer::clearRequests()
{
    _requests.clear();
    _nextIndex = 0;
}

bool DevServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    DevRequest record;
    record.index = _nextIndex++;
    record.method = methodName(request.method());
    record.path = request.url().path();
    record.query = request.query();
    record.headers = request.headers();
    record.body = request.body();
    _requests.append(record);
    Q_EMIT requestReceived(record);

    // The request is already recorded and announced. Returning true claims it, and with no
    // responder made the client just waits.
    if (_silent)
        return true;
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    // Looked up after requestReceived is emitted, so a directly connected slot can still script
    // the answer to this very request.
    auto script = _scripts.find(_key(record.method, record.path));
    if (script != _scripts.end() && !script->empty()) {
        // The entry leaves the queue before it is used, because _arrive and _answer can emit
        // signals whose slots may script the same key again.
        ScriptedAnswer next = std::move(script->front());
        script->pop_front();
        if (auto *hold = std::get_if<QPointer<DevHold>>(&next)) {
            if (*hold) {
                (*hold)->_arrive(record, std::move(responder), socket);
                return true;
            }
        } else {
            _answer(record, std::move(responder), socket, std::get<DevAnswer>(next));
            return true;
        }
    }
    _answer(record, std::move(responder), socket, _routeAnswer(record));
    return true;
}

void DevServer::missingHandler(const QHttpServerRequest &, QTcpSocket *)
{
    // handleRequest answers everything.
}

QString DevServer::_key(const QByteArray &method, const QString &path)
{
    // Gives keys such as "GET /api/v1/stores/me". A "*" is plain text here, so scripts match exact
    // paths only.
    return QString::fromLatin1(method) + QLatin1Char(' ') + path;
}

DevAnswer DevServer::_routeAnswer(const DevRequest &request) const
{
    const QStringList segments = segmentsOf(request.path);
    // An exact path wins wherever it stands in the list, so a wildcard is only remembered until
    // the loop ends; among wildcards the first one registered wins.
    const Route *wildcard = nullptr;
    for (const auto &route : _routes) {
        if (route.method != request.method)
            continue;
        if (route.path == request.path)
            return route.handler(request);
        if (!wildcard && matches(route.segments, segments))
            wildcard = &route;
    }
    if (wildcard)
        return wildcard->handler(request);
    return DevAnswer::error(404, QStringLiteral("RESOURCE_NOT_FOUND"), QStringLiteral("no such route"));
}

void DevServer::_answer(const DevRequest &request, std::shared_ptr<QHttpServerResponder> responder,
                        QPointer<QTcpSocket> socket, const DevAnswer &answer)
{
    if (!responder)
        return;
    if (answer.delay.count() > 0) {
        // The lambda copies what it needs, since the caller's references may end before the timer
        // fires. With this as context, the timer does not fire once the server is destroyed.
        QTimer::singleShot(answer.delay, this, [this, request, responder, socket, answer] {
            if (socket)
                _write(request, responder, socket, answer);
        });
        return;
    }
    if (socket)
        _write(request, responder, socket, answer);
}

void DevServer::_write(const DevRequest &request, const std::shared_ptr<QHttpServerResponder> &responderPointer,
                       QTcpSocket *socket, const DevAnswer &answer)
{
    QHttpServerResponder &responder = *responderPointer;
    // The client may have given up meanwhile; the server then frees the
    // connection's request, which the responder still refers to.
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    // Checked before the status line, so the client sees the connection close without a response.
    if (answer.dropConnection) {
        socket->disconnectFromHost();
        Q_EMIT answered(request, 0);
        return;
    }
    QByteArray body = answer.body.value_or(QByteArray());
    // Demo texts name this server's own address before the port is known.
    if (answer.contentType.startsWith("application/json"))
        body.replace("{{origin}}", rootUrl().toString().toUtf8());
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(answer.status));
    if (answer.body)
        responder.writeHeader("Content-Type", answer.contentType);
    for (const auto &[name, value] : answer.headers)
        responder.writeHeader(name, value);
    // Counted after the {{origin}} replacement, which can change the length. An answer without a
    // body still sends 0.
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    // The full length is already announced, so the client keeps waiting for the rest. With 100
    // bytes and stallAfter 40, 40 are sent and 60 wait in _stalls; with 100 or more the body goes
    // out whole. answered is emitted only once resumeStalled() has written the remainder.
    if (answer.stallAfter && *answer.stallAfter < body.size()) {
        responder.writeBody(body.left(*answer.stallAfter));
        _stalls.append({request, responderPointer, socket, body.mid(*answer.stallAfter), answer.status});
        return;
    }
    responder.writeBody(body);
    Q_EMIT answered(request, answer.status);
}
