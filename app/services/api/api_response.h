#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <optional>
#include <stdexcept>

// What a request is for, where the client treats requests apart.
enum class RequestRole {
    regular,
    // A call of the sign-out itself (the push token's removal, the sign-out,
    // the account's deletion): the one kind that may still renew the token
    // while the user signs out.
    signOut,
};

// One request as the client sends it; kept so that it can be sent again.
struct RequestOptions {
    QByteArray method;
    QString path;
    std::optional<QJsonValue> body;
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    RequestRole role = RequestRole::regular;
};

// An HTTP answer: the status and the decoded JSON body (absent when the
// answer had no body; a body that is not JSON is kept as a text).
struct ApiResponse {
    int statusCode = 0;
    std::optional<QJsonValue> body;
};

enum class HttpFailureKind {
    connectTimeout,
    sendTimeout,
    receiveTimeout,
    badCertificate,
    badResponse, // an HTTP status outside 200 to 299; carries the response
    cancel,
    connectionError,
    unknown,
};

// A failed HTTP call as the transport reports it, before it is mapped to an
// ApiException.
struct HttpFailure : std::runtime_error {
    HttpFailure(HttpFailureKind kind, RequestOptions request, std::optional<ApiResponse> response, QString description)
        : std::runtime_error(description.toStdString())
        , kind(kind)
        , request(std::move(request))
        , response(std::move(response))
        , description(std::move(description))
    {
    }
    HttpFailureKind kind;
    RequestOptions request;
    std::optional<ApiResponse> response;
    QString description;
};
