#pragma once

#include "dev_answer.h"
#include "dev_request.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class DevServer;
class QHttpServerResponder;
class QTcpSocket;

// A request that the loopback server keeps unanswered until the test
// releases it (from DevServer::holdNext). Owned by the server.
//
//   DevHold *hold = server.holdNext("GET", DevServer::api("/stores/me"));
//   ... start the request ...
//   QTRY_VERIFY(hold->hasArrived());
//   hold->release(DevAnswer::error(401, "TOKEN_EXPIRED"));
//
// Released before the request arrives, the answer is used on arrival. A hold
// that is never released leaves its request unanswered.
class DevHold : public QObject {
    Q_OBJECT
public:
    ~DevHold() override;

    bool hasArrived() const { return _request.has_value(); }
    // The held request; only once it has arrived.
    const DevRequest &request() const { return *_request; }
    void release(const DevAnswer &answer);

Q_SIGNALS:
    void arrived(const DevRequest &request);

private:
    friend class DevServer;
    explicit DevHold(DevServer *server);
    void _arrive(const DevRequest &request, std::shared_ptr<QHttpServerResponder> responder, QTcpSocket *socket);

    DevServer *_server;
    std::optional<DevRequest> _request;
    std::shared_ptr<QHttpServerResponder> _responder;
    QPointer<QTcpSocket> _socket;
    std::optional<DevAnswer> _answer;
};
