/*
 * Turns a failed HTTP call into an ApiException carrying a Korean text for the screen.
 * fromHttpError picks the outcome by the kind of failure, and only badResponse goes on to
 * _parseResponse, which takes the server's code from the body and the type from the HTTP status.
 * _userMessage then prefers the text for the code and falls back to the text for the type. The
 * text tables are constant, so the conversion keeps no state between calls; the only thing cached
 * is the buffer behind what().
 */
#include "services/api/api_exception.h"

#include "utils/format_error.h"

#include <QHash>
#include <QJsonObject>

namespace {

// Used both by typeText and by the failures that have no answer to explain them.
const QString unknownText = QStringLiteral("알 수 없는 오류가 발생했습니다.");
// Covers all three transport timeouts. It adds the advice to retry, which typeText's own timeout
// text lacks.
const QString slowServerText = QStringLiteral("서버 응답이 너무 느립니다. 잠시 후 다시 시도해주세요.");

// Keys are matched exactly, including case. A code without an entry is not an error: the exception
// still carries it, and the message comes from typeText instead.
const QHash<QString, QString> &serverCodeTexts()
{
    // Built on the first call and shared afterwards. Since every call returns the same hash,
    // _userMessage may compare an iterator from one call with the end from another.
    static const QHash<QString, QString> texts{
        {QStringLiteral("AUTH_HEADER_MISSING"), QStringLiteral("로그인이 필요합니다.")},
        {QStringLiteral("TOKEN_EXPIRED"), QStringLiteral("로그인 세션이 만료되었습니다.")},
        {QStringLiteral("TOKEN_INVALID"), QStringLiteral("인증 정보가 유효하지 않습니다.")},
        {QStringLiteral("USER_NOT_FOUND"), QStringLiteral("사용자를 찾을 수 없습니다.")},
        {QStringLiteral("USER_ALREADY_EXISTS"), QStringLiteral("이미 가입된 사용자입니다.")},
        {QStringLiteral("INVALID_PROVIDER"), QStringLiteral("지원하지 않는 로그인 방식입니다.")},
        {QStringLiteral("INVALID_CREDENTIALS"), QStringLiteral("인증 정보가 올바르지 않습니다.")},
        {QStringLiteral("ACCOUNT_DISABLED"), QStringLiteral("비활성화된 계정입니다. 고객센터에 문의해주세요.")},
        {QStringLiteral("PERMISSION_DENIED"), QStringLiteral("접근 권한이 없습니다.")},
        {QStringLiteral("RESOURCE_NOT_FOUND"), QStringLiteral("요청한 정보를 찾을 수 없습니다.")},
        {QStringLiteral("DUPLICATE_ENTRY"), QStringLiteral("이미 등록된 정보입니다.")},
        {QStringLiteral("VALIDATION_ERROR"), QStringLiteral("입력 정보를 확인해주세요.")},
        {QStringLiteral("RATE_LIMIT_EXCEEDED"), QStringLiteral("요청이 너무 많습니다. 잠시 후 다시 시도해주세요.")},
        {QStringLiteral("MISSING_STORE_NAME"), QStringLiteral("매장명을 입력해주세요.")},
        {QStringLiteral("MISSING_BUSINESS_TYPE"), QStringLiteral("업종을 선택해주세요.")},
        {QStringLiteral("INVALID_BUSINESS_TYPE"), QStringLiteral("지원하지 않는 업종입니다.")},
        {QStringLiteral("INVALID_LYRICS_PREF"), QStringLiteral("가사 선호 설정값이 올바르지 않습니다.")},
        {QStringLiteral("INVALID_MOOD"), QStringLiteral("지원하지 않는 분위기 키워드입니다.")},
        {QStringLiteral("STORE_ALREADY_EXISTS"), QStringLiteral("이미 매장이 등록되어 있습니다.")},
        {QStringLiteral("STORE_NOT_FOUND"), QStringLiteral("매장을 찾을 수 없습니다.")},
        {QStringLiteral("FORBIDDEN"), QStringLiteral("접근 권한이 없습니다.")},
        {QStringLiteral("SONG_NOT_FOUND"), QStringLiteral("곡을 찾을 수 없습니다.")},
        {QStringLiteral("INVALID_PLAY_ACTION"), QStringLiteral("올바르지 않은 재생 액션입니다.")},
        {QStringLiteral("MISSING_SONG_ID"), QStringLiteral("곡 ID가 필요합니다.")},
        {QStringLiteral("SUBSCRIPTION_REQUIRED"), QStringLiteral("구독이 필요합니다. 홈페이지에서 구독해주세요.")},
        {QStringLiteral("SUBSCRIPTION_NOT_FOUND"), QStringLiteral("구독 정보를 찾을 수 없습니다.")},
        {QStringLiteral("TRIAL_ALREADY_USED"), QStringLiteral("이미 무료 체험을 사용하셨습니다.")},
        {QStringLiteral("MISSING_ALBUM_NAME"), QStringLiteral("앨범명을 입력해주세요.")},
        {QStringLiteral("ALBUM_NAME_TOO_LONG"), QStringLiteral("앨범명은 50자 이내로 입력해주세요.")},
        {QStringLiteral("ALBUM_NOT_FOUND"), QStringLiteral("앨범을 찾을 수 없습니다.")},
        {QStringLiteral("SONG_ALREADY_IN_ALBUM"), QStringLiteral("이미 앨범에 추가된 곡입니다.")},
        {QStringLiteral("PLAYLIST_NOT_FOUND"), QStringLiteral("플레이리스트를 찾을 수 없습니다.")},
        {QStringLiteral("BANNER_NOT_FOUND"), QStringLiteral("배너를 찾을 수 없습니다.")},
        {QStringLiteral("INVALID_DEVICE_CODE_FORMAT"), QStringLiteral("4자리 숫자를 입력해주세요.")},
        {QStringLiteral("DEVICE_CODE_INVALID"), QStringLiteral("잘못된 코드입니다. 다시 확인해주세요.")},
        {QStringLiteral("DEVICE_CODE_EXPIRED"), QStringLiteral("코드가 만료되었습니다. 웹에서 다시 발급해주세요.")},
        {QStringLiteral("DEVICE_CODE_USED"), QStringLiteral("이미 사용된 코드입니다. 새 코드를 발급해주세요.")},
        {QStringLiteral("DEVICE_CODE_TOO_MANY_ATTEMPTS"), QStringLiteral("입력 횟수를 초과했습니다. 잠시 후 다시 시도해주세요.")},
        {QStringLiteral("NOTICE_NOT_FOUND"), QStringLiteral("공지사항을 찾을 수 없습니다.")},
        {QStringLiteral("FAQ_NOT_FOUND"), QStringLiteral("FAQ를 찾을 수 없습니다.")},
        {QStringLiteral("INQUIRY_NOT_FOUND"), QStringLiteral("문의를 찾을 수 없습니다.")},
        {QStringLiteral("MISSING_INQUIRY_TITLE"), QStringLiteral("문의 제목을 입력해주세요.")},
        {QStringLiteral("MISSING_INQUIRY_CONTENT"), QStringLiteral("문의 내용을 입력해주세요.")},
        {QStringLiteral("MISSING_INQUIRY_CATEGORY"), QStringLiteral("문의 카테고리를 선택해주세요.")},
        {QStringLiteral("INVALID_INQUIRY_CATEGORY"), QStringLiteral("지원하지 않는 카테고리입니다.")},
    };
    return texts;
}

// The fallback text when the server's code is absent or has no entry. The switch has no default
// label, so a compiler can warn when a new enumerator is left out.
QString typeText(ApiExceptionType type)
{
    switch (type) {
    case ApiExceptionType::networkError:
        return QStringLiteral("네트워크 연결을 확인해주세요.");
    case ApiExceptionType::timeout:
        return QStringLiteral("서버 응답이 너무 느립니다.");
    case ApiExceptionType::unauthorized:
        return QStringLiteral("로그인 세션이 만료되었습니다.");
    case ApiExceptionType::forbidden:
        return QStringLiteral("접근 권한이 없습니다.");
    case ApiExceptionType::notFound:
        return QStringLiteral("요청한 리소스를 찾을 수 없습니다.");
    case ApiExceptionType::conflict:
        return QStringLiteral("이미 등록된 정보입니다.");
    case ApiExceptionType::badRequest:
        return QStringLiteral("잘못된 요청입니다.");
    case ApiExceptionType::rateLimited:
        return QStringLiteral("요청이 너무 많습니다. 잠시 후 다시 시도해주세요.");
    case ApiExceptionType::serverError:
        return QStringLiteral("서버 오류가 발생했습니다. 잠시 후 다시 시도해주세요.");
    case ApiExceptionType::unknown:
        break;
    }
    return unknownText;
}

// Within this mapping, timeout and networkError never come from a status; fromHttpError sets those
// itself when no answer arrived.
ApiExceptionType typeForStatus(int status)
{
    switch (status) {
    case 400:
        return ApiExceptionType::badRequest;
    case 401:
        return ApiExceptionType::unauthorized;
    case 403:
        return ApiExceptionType::forbidden;
    case 404:
        return ApiExceptionType::notFound;
    case 409:
        return ApiExceptionType::conflict;
    case 429:
        return ApiExceptionType::rateLimited;
    default:
        // Statuses without a case of their own split at 500: 503 becomes serverError, while 422 or
        // 302 becomes unknown.
        return status >= 500 ? ApiExceptionType::serverError : ApiExceptionType::unknown;
    }
}

// The server writes "code" and "message" as texts; anything else there means
// the body is not the error body it claims to be.
std::optional<QString> optionalText(const QJsonObject &object, const QString &name)
{
    // A missing member reads as Undefined, so absent and null both end as no text. An empty string
    // is still a text and is returned as one.
    const QJsonValue value = object.value(name);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // A numeric code such as 404 throws here instead of being converted.
    if (!value.isString())
        throw FormatError(QStringLiteral("error body member \"%1\" is not a text").arg(name));
    return value.toString();
}

// Accepts two layouts and prefers the nested one: {"error": {"code": "TOKEN_EXPIRED"}} and
// {"code": "TOKEN_EXPIRED"} both give TOKEN_EXPIRED.
std::optional<QString> errorCode(const QJsonValue &body)
{
    // A body that is a plain text or an array simply has no code, so the message will follow the
    // status.
    if (!body.isObject())
        return std::nullopt;
    const QJsonObject object = body.toObject();
    std::optional<QString> code;
    const QJsonValue error = object.value(QLatin1String("error"));
    if (error.isObject()) {
        const QJsonObject errorObject = error.toObject();
        code = optionalText(errorObject, QStringLiteral("code"));
        // The result is dropped on purpose: the call is made for its check, which throws
        // FormatError when the message is not a text. The server's wording never reaches the user.
        optionalText(errorObject, QStringLiteral("message"));
    }
    // Also reached when "error" is an object without a code. Once a nested code is found, the
    // top-level members are neither read nor checked.
    if (!code) {
        code = optionalText(object, QStringLiteral("code"));
        optionalText(object, QStringLiteral("message"));
    }
    return code;
}

} // namespace

// In the initialisers the name inside the parentheses is the parameter, not the member, so the
// moves empty only the constructor's own copies.
ApiException::ApiException(QString message, std::optional<QString> code, std::optional<int> statusCode,
                           ApiExceptionType type)
    : message(std::move(message))
    , code(std::move(code))
    , statusCode(statusCode)
    , type(type)
{
}

// An absent status or code prints as null, so the four positions stay the same for every failure.
QString ApiException::toString() const
{
    const QString null = QStringLiteral("null");
    // The single arg() call fills all places in one pass, so a "%1" inside the message stays as it
    // is; chained calls would replace it. The :: is needed because the member toString hides the
    // free function.
    return QStringLiteral("ApiException(ApiExceptionType.%1, %2, %3): %4")
        .arg(::toString(type), statusCode ? QString::number(*statusCode) : null, code.value_or(null), message);
}

// The pointer refers to _what, so it holds until a later what() finds changed members, or until
// the exception is assigned to or destroyed.
const char *ApiException::what() const noexcept
{
    // Building the text allocates and may throw; an exception leaving a noexcept function would
    // end the program.
    try {
        QByteArray text = toString().toUtf8();
        // Keep the buffer (and any pointer handed out before) when nothing changed.
        if (text != _what)
            _what = std::move(text);
    } catch (...) {
        // A literal needs no allocation, so this answer is available even when memory has run out.
        return "ApiException";
    }
    return _what.constData();
}

// Only badResponse can yield a status or a server code. For the other kinds both stay empty, and
// callers have just the type and the message to go by.
ApiException ApiException::fromHttpError(const HttpFailure &failure)
{
    switch (failure.kind) {
    case HttpFailureKind::connectTimeout:
    case HttpFailureKind::sendTimeout:
    case HttpFailureKind::receiveTimeout:
        return ApiException(slowServerText, std::nullopt, std::nullopt, ApiExceptionType::timeout);
    case HttpFailureKind::badCertificate:
        // Shares type unknown with a cancelled call and an unclassified failure, so the type alone
        // does not tell these apart.
        return ApiException(unknownText, std::nullopt, std::nullopt, ApiExceptionType::unknown);
    case HttpFailureKind::badResponse:
        return _parseResponse(failure.response);
    case HttpFailureKind::cancel:
        return ApiException(QStringLiteral("요청이 취소되었습니다."), std::nullopt, std::nullopt, ApiExceptionType::unknown);
    case HttpFailureKind::connectionError:
        return ApiException(QStringLiteral("네트워크 연결을 확인해주세요."), std::nullopt, std::nullopt,
                            ApiExceptionType::networkError);
    case HttpFailureKind::unknown:
        break;
    }
    return ApiException(unknownText, std::nullopt, std::nullopt, ApiExceptionType::unknown);
}

// Example: status 404 with the code STORE_NOT_FOUND gives type notFound and the text "매장을 찾을 수
// 없습니다."; without a code, the same status gives the general text for notFound.
ApiException ApiException::_parseResponse(const std::optional<ApiResponse> &response)
{
    // The response is optional even for badResponse, so it must be tested before the status is
    // read.
    if (!response)
        return ApiException(QStringLiteral("서버 응답을 받을 수 없습니다."), std::nullopt, std::nullopt,
                            ApiExceptionType::unknown);
    const int status = response->statusCode;
    // When errorCode throws FormatError, no ApiException is made and the status is lost to the
    // caller.
    const std::optional<QString> code = response->body ? errorCode(*response->body) : std::nullopt;
    const ApiExceptionType type = typeForStatus(status);
    return ApiException(_userMessage(type, code), code, status, type);
}

// The code wins because it is more exact than the status: a 409 with SONG_ALREADY_IN_ALBUM names
// the album, where conflict alone only says the data is already registered.
QString ApiException::_userMessage(ApiExceptionType type, const std::optional<QString> &code)
{
    if (code) {
        const auto found = serverCodeTexts().constFind(*code);
        if (found != serverCodeTexts().cend())
            return *found;
    }
    return typeText(type);
}

// These names also appear in ApiException::toString and so in what(); renaming one changes both
// texts.
QString toString(ApiExceptionType type)
{
    switch (type) {
    case ApiExceptionType::networkError:
        return QStringLiteral("networkError");
    case ApiExceptionType::timeout:
        return QStringLiteral("timeout");
    case ApiExceptionType::unauthorized:
        return QStringLiteral("unauthorized");
    case ApiExceptionType::forbidden:
        return QStringLiteral("forbidden");
    case ApiExceptionType::notFound:
        return QStringLiteral("notFound");
    case ApiExceptionType::conflict:
        return QStringLiteral("conflict");
    case ApiExceptionType::badRequest:
        return QStringLiteral("badRequest");
    case ApiExceptionType::rateLimited:
        return QStringLiteral("rateLimited");
    case ApiExceptionType::serverError:
        return QStringLiteral("serverError");
    case ApiExceptionType::unknown:
        break;
    }
    return QStringLiteral("unknown");
}
