/*
 * Joins a held request to its answer in whichever order they come: release() and _arrive() each
 * store their half, and the later of the two passes both to the server.
 */
#include "dev_hold.h"

#include "dev_server.h"

#include <QHttpServerResponder>
#include <QTcpSocket>

DevHold::DevHold(DevServer *server)
    : QObject(server)
    , _server(server)
{
}

DevHold::~DevHold() = default;

void DevHold::release(const DevAnswer &answer)
{
    if (_answer)
        return;
    _answer = answer;
    if (_request)
        _server->_answer(*_request, std::move(_responder), _socket, answer);
}

void DevHold::_arrive(const DevRequest &request, std::shared_ptr<QHttpServerResponder> responder, QTcpSocket *socket)
{
    _request = request;
    _socket = socket;
    if (_answer) {
        _server->_answer(request, std::move(responder), socket, *_answer);
    } else {
        _responder = std::move(responder);
    }
    // Emitted last, so a slot may call release() at once: the request, socket and responder are
    // already stored.
    Q_EMIT arrived(request);
}
