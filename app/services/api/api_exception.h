#pragma once

#include "services/api/api_response.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

enum class ApiExceptionType {
    networkError,
    timeout,
    unauthorized,
    forbidden,
    notFound,
    conflict,
    badRequest,
    rateLimited,
    serverError,
    unknown,
};

// The failure of every server call: the Korean text a screen shows, the
// server's error code, the HTTP status and the kind of failure.
class ApiException : public std::exception {
public:
    ApiException(QString message, std::optional<QString> code, std::optional<int> statusCode, ApiExceptionType type);

    QString message;
    std::optional<QString> code;
    std::optional<int> statusCode;
    ApiExceptionType type;

    // ApiException(ApiExceptionType.notFound, 404, STORE_NOT_FOUND): 매장을 찾을 수 없습니다.
    QString toString() const;
    // The UTF-8 of toString().
    const char *what() const noexcept override;

    // Throws FormatError when the error body's "code" or "message" is neither
    // a text nor null.
    static ApiException fromHttpError(const HttpFailure &failure);
    static ApiException _parseResponse(const std::optional<ApiResponse> &response);
    static QString _userMessage(ApiExceptionType type, const std::optional<QString> &code);

private:
    // Rebuilt on every what(): the members are public and may change after
    // construction.
    mutable QByteArray _what;
};

// The value's name, as "notFound".
QString toString(ApiExceptionType type);
