#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>
#include <optional>

// One answer of the loopback server: a status, an optional body and an
// optional delay before it is written. Built with the factories below, e.g.
//   DevAnswer::data(QJsonObject{{"id", "1"}})            200 {"data": {...}}
//   DevAnswer::error(404, "STORE_NOT_FOUND")             404 {"error": {...}}
//   DevAnswer::empty(418)                                418 without a body
//   DevAnswer::data(...).after(200ms)                    the same, 200 ms later
//   DevAnswer::drop()                                    the connection closes, no answer
//   byteRangeAnswer(...).stalledAfter(4096)              headers and 4096 bytes, the rest only
//                                                        when the server resumes its stalls
struct DevAnswer {
    int status = 200;
    std::optional<QByteArray> body; // absent: no body at all
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    std::chrono::milliseconds delay{0};
    bool dropConnection = false;
    // The body stops after this many bytes until DevServer::resumeStalled().
    std::optional<qsizetype> stallAfter;

    // Any JSON value as the whole body, without the envelope.
    static DevAnswer json(int status, const QJsonValue &body);
    // The application server's success envelope {"data": payload}.
    static DevAnswer data(const QJsonValue &payload, int status = 200);
    // The application server's error body {"error": {"code", "message"}}.
    static DevAnswer error(int status, const QString &code, const QString &message = {});
    static DevAnswer raw(int status, QByteArray bytes, QByteArray contentType = "text/plain; charset=utf-8");
    static DevAnswer empty(int status);
    static DevAnswer drop();

    DevAnswer after(std::chrono::milliseconds wait) const;
    DevAnswer withHeader(QByteArray name, QByteArray value) const;
    DevAnswer stalledAfter(qsizetype bytes) const;
};
