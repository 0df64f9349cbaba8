#include "services/api/api_client.h"

#include "services/auth/token_manager.h"
#include "utils/async.h"
#include "utils/format_error.h"
#include "utils/json_writer.h"
#include "utils/log.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <coroutine>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

constexpr char timedOutTag[] = "lumoTimedOut";
constexpr char activeTag[] = "lumoActive";

struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

// A request body that can be read once and never rewound. Qt's HTTP stack
// sends a request again by itself when its connection closes before an
// answer, rewinding the body to do so; with this body (and no buffered
// copy) the rewind fails and the call fails instead of arriving twice.
class OneShotBody : public QIODevice {
public:
    OneShotBody(QByteArray bytes, QObject *parent)
        : QIODevice(parent)
        , _bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    bool atEnd() const override { return _read >= _bytes.size() && QIODevice::atEnd(); }
    qint64 bytesAvailable() const override { return _bytes.size() - _read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, qint64(_bytes.size()) - _read);
        std::memcpy(data, _bytes.constData() + _read, size_t(count));
        _read += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray _bytes;
    qint64 _read = 0;
};

// The server's codes that refuse the bearer token itself.
const QSet<QString> &tokenRefusalCodes()
{
    static const QSet<QString> codes{u"AUTH_HEADER_MISSING"_s, u"TOKEN_EXPIRED"_s, u"TOKEN_INVALID"_s};
    return codes;
}

QList<QPair<QByteArray, QByteArray>> defaultHeaders()
{
    return {{"Content-Type"_ba, "application/json"_ba}};
}

void setHeader(QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &name, const QByteArray &value)
{
    headers.removeIf([&](const auto &header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
    headers.append({name, value});
}

std::optional<QJsonValue> decodeBody(const QByteArray &bytes)
{
    if (bytes.trimmed().isEmpty())
        return std::nullopt;
    // QJsonDocument reads only an object or a list at the top; inside a list
    // a bare text, number, true/false or null reads as well.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson("[" + bytes + "]", &error);
    if (error.error == QJsonParseError::NoError && document.array().size() == 1)
        return document.array().first();
    return QJsonValue(QString::fromUtf8(bytes));
}

QString kindName(HttpFailureKind kind)
{
    switch (kind) {
    case HttpFailureKind::connectTimeout:
        return u"connectTimeout"_s;
    case HttpFailureKind::sendTimeout:
        return u"sendTimeout"_s;
    case HttpFailureKind::receiveTimeout:
        return u"receiveTimeout"_s;
    case HttpFailureKind::badCertificate:
        return u"badCertificate"_s;
    case HttpFailureKind::badResponse:
        return u"badResponse"_s;
    case HttpFailureKind::cancel:
        return u"cancel"_s;
    case HttpFailureKind::connectionError:
        return u"connectionError"_s;
    case HttpFailureKind::unknown:
        break;
    }
    return u"unknown"_s;
}

// The kind and status only: a failure's request may carry a token.
QString describe(const HttpFailure &failure)
{
    if (failure.response)
        return u"HTTP %1"_s.arg(failure.response->statusCode);
    return kindName(failure.kind);
}

HttpFailure cancelled(const RequestOptions &request)
{
    return HttpFailure(HttpFailureKind::cancel, request, std::nullopt, u"cancel"_s);
}

// Qt's own transfer time-out reports itself as a cancel; this timer tags the
// reply first, so that a time-out and a real cancel stay apart. The connect
// time-out runs until the first sign of life, the receive time-out after each.
void watchInactivity(QNetworkReply *reply, std::chrono::milliseconds connectTimeout,
                     std::chrono::milliseconds receiveTimeout)
{
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply] {
        reply->setProperty(timedOutTag, true);
        reply->abort();
    });
    const auto activity = [reply, timer, receiveTimeout] {
        if (reply->isFinished())
            return;
        reply->setProperty(activeTag, true);
        timer->start(receiveTimeout);
    };
    QObject::connect(reply, &QNetworkReply::uploadProgress, timer, activity);
    QObject::connect(reply, &QNetworkReply::downloadProgress, timer, activity);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, activity);
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    timer->start(connectTimeout);
}

HttpFailureKind transportKind(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::OperationCanceledError:
        return HttpFailureKind::cancel;
    case QNetworkReply::TimeoutError:
        return HttpFailureKind::receiveTimeout;
    case QNetworkReply::SslHandshakeFailedError:
        return HttpFailureKind::badCertificate;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
    // The connection dropped and the one-shot body refused a second sending.
    case QNetworkReply::ContentReSendError:
        return HttpFailureKind::connectionError;
    default:
        return HttpFailureKind::unknown;
    }
}

std::variant<ApiResponse, HttpFailure> exchangeOf(QNetworkReply *reply, const RequestOptions &request)
{
    if (reply->property(timedOutTag).toBool()) {
        const auto kind = reply->property(activeTag).toBool() ? HttpFailureKind::receiveTimeout
                                                               : HttpFailureKind::connectTimeout;
        return HttpFailure(kind, request, std::nullopt, kindName(kind));
    }
    const QNetworkReply::NetworkError error = reply->error();
    // Qt turns some statuses into errors of its own (a 401 with a challenge
    // becomes AuthenticationRequiredError): the status decides, not the enum.
    // Errors below ContentAccessDenied are the transport's own.
    // A redirect that was not followed (to another origin) is the server's
    // answer as it stands.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && error != QNetworkReply::OperationCanceledError
        && (error == QNetworkReply::NoError || error == QNetworkReply::InsecureRedirectError
            || error >= QNetworkReply::ContentAccessDenied)) {
        ApiResponse response{status.toInt(), decodeBody(reply->readAll())};
        if (response.statusCode >= 200 && response.statusCode <= 299)
            return response;
        const QString description = u"HTTP %1"_s.arg(response.statusCode);
        return HttpFailure(HttpFailureKind::badResponse, request, std::move(response), description);
    }
    const HttpFailureKind kind = transportKind(error);
    return HttpFailure(kind, request, std::nullopt, kindName(kind));
}

QCoro::Task<std::variant<ApiResponse, HttpFailure>> collect(QNetworkReply *issued, RequestOptions request)
{
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(issued);
    co_await reply.get();
    co_return exchangeOf(reply.get(), request);
}

} // namespace

struct ApiClient::PendingRequest {
    PendingRequest(RequestOptions options, HttpFailure firstFailure)
        : options(std::move(options))
        , firstFailure(std::move(firstFailure))
    {
    }

    RequestOptions options;
    HttpFailure firstFailure;

    // The one-shot completion: a response, a failure to pass on (of the
    // renewal's transport, or of the request's own re-issue), or neither
    // (the request then fails with its own first 401).
    std::optional<ApiResponse> response;
    std::optional<HttpFailure> failure;
    bool settled = false;
    std::coroutine_handle<> waiter;

    void settle()
    {
        settled = true;
        if (auto handle = std::exchange(waiter, {}))
            handle.resume();
    }

    // Awaited through a pointer: a compiler may copy an awaitable into the
    // coroutine frame, and a copy would never be settled.
    struct Wait {
        PendingRequest *pending;
        bool await_ready() const noexcept { return pending->settled; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { pending->waiter = handle; }
        void await_resume() const noexcept {}
    };
    Wait wait() { return Wait{this}; }
};

ApiClient::ApiClient(TokenManager &tokens, QUrl baseUrl, Timings timings, QObject *parent)
    : QObject(parent)
    , _http(new QNetworkAccessManager(this))
    , _refreshHttp(new QNetworkAccessManager(this))
    , _tokens(tokens)
    , _baseUrl(baseUrl.toString(QUrl::StripTrailingSlash))
    , _timings(timings)
    , _alive(std::make_shared<bool>(true))
{
}

ApiClient::~ApiClient()
{
    *_alive = false;
    // Every waiting coroutine is resumed now, while the replies still exist;
    // each one sees the client gone and fails with the cancel failure.
    auto parked = std::exchange(_pendingRequests, {});
    for (const auto &pending : parked) {
        pending->failure = cancelled(pending->options);
        pending->settle();
    }
    for (QNetworkAccessManager *http : {_refreshHttp, _http}) {
        const auto replies = http->findChildren<QNetworkReply *>();
        for (QNetworkReply *reply : replies)
            reply->abort();
    }
}

QCoro::Task<ApiResponse> ApiClient::get(QString path, QUrlQuery queryParameters)
{
    return _request({"GET"_ba, std::move(path), std::nullopt, std::move(queryParameters), defaultHeaders()});
}

QCoro::Task<ApiResponse> ApiClient::post(QString path, std::optional<QJsonValue> data, RequestRole role)
{
    return _request({"POST"_ba, std::move(path), std::move(data), {}, defaultHeaders(), role});
}

QCoro::Task<ApiResponse> ApiClient::put(QString path, std::optional<QJsonValue> data)
{
    return _request({"PUT"_ba, std::move(path), std::move(data), {}, defaultHeaders()});
}

QCoro::Task<ApiResponse> ApiClient::remove(QString path, RequestRole role)
{
    return _request({"DELETE"_ba, std::move(path), std::nullopt, {}, defaultHeaders(), role});
}

QJsonObject ApiClient::unwrapData(const ApiResponse &response, const QString &errorMessage)
{
    const auto empty = [&] { return ApiException(errorMessage, std::nullopt, std::nullopt, ApiExceptionType::unknown); };
    if (!response.body || response.body->isNull())
        throw empty();
    if (!response.body->isObject())
        throw FormatError(u"response body is not an object"_s);
    const QJsonValue data = response.body->toObject().value("data"_L1);
    if (data.isUndefined() || data.isNull())
        throw empty();
    if (!data.isObject())
        throw FormatError(u"response \"data\" is not an object"_s);
    return data.toObject();
}

QJsonArray ApiClient::unwrapDataList(const ApiResponse &response)
{
    if (!response.body || response.body->isNull())
        return {};
    if (!response.body->isObject())
        throw FormatError(u"response body is not an object"_s);
    const QJsonValue data = response.body->toObject().value("data"_L1);
    if (data.isUndefined() || data.isNull())
        return {};
    if (!data.isArray())
        throw FormatError(u"response \"data\" is not a list"_s);
    return data.toArray();
}

void ApiClient::resetSessionExpired()
{
    _isSessionExpired = false;
    _signingOut = false;
    _expiryHeld = false;
}

void ApiClient::resumeSignIn()
{
    _signingOut = false;
    if (std::exchange(_expiryHeld, false) && onSessionExpired)
        onSessionExpired();
}

QCoro::Task<ApiResponse> ApiClient::_request(RequestOptions options)
{
    std::optional<HttpFailure> failure;
    try {
        co_return co_await _send(std::move(options), Attempt::first);
    } catch (const HttpFailure &error) {
        failure = error;
    }
    throw ApiException::fromHttpError(*failure);
}

QCoro::Task<ApiResponse> ApiClient::_send(RequestOptions options, Attempt attempt)
{
    const auto alive = _alive;
    options = co_await _onRequest(std::move(options));
    if (!*alive)
        throw cancelled(options);
    auto exchange = co_await collect(
        _issue(*_http, options, _timings.apiConnectTimeout, _timings.apiReceiveTimeout), options);
    if (auto *response = std::get_if<ApiResponse>(&exchange))
        co_return std::move(*response);
    HttpFailure failure = std::get<HttpFailure>(std::move(exchange));
    if (!*alive)
        throw cancelled(options);
    co_return co_await _onError(std::move(options), std::move(failure), attempt);
}

QCoro::Task<RequestOptions> ApiClient::_onRequest(RequestOptions options)
{
    const std::optional<QString> token = co_await _tokens.getAccessToken();
    if (token && !token->isEmpty())
        setHeader(options.headers, "Authorization"_ba, "Bearer " + token->toUtf8());
    co_return options;
}

QCoro::Task<ApiResponse> ApiClient::_onError(RequestOptions options, HttpFailure failure, Attempt attempt)
{
    if (!failure.response || failure.response->statusCode != 401 || _isSessionExpired)
        throw failure;
    if (options.path.contains("/auth/refresh"_L1)) {
        co_await _handleSessionExpired();
        throw failure;
    }
    // Its initiator is waiting for it and fails it (and the session) itself.
    if (attempt == Attempt::initiatorRetry)
        throw failure;
    if (_signingOut && options.role != RequestRole::signOut)
        throw failure;
    if (_isRefreshing)
        co_return co_await _waitForRenewal(std::move(options), std::move(failure));
    co_return co_await _renewAndRetry(std::move(options), std::move(failure));
}

QCoro::Task<ApiResponse> ApiClient::_waitForRenewal(RequestOptions options, HttpFailure failure)
{
    auto pending = std::make_shared<PendingRequest>(std::move(options), std::move(failure));
    _pendingRequests.push_back(pending);
    co_await pending->wait();
    if (pending->response)
        co_return std::move(*pending->response);
    if (pending->failure)
        throw *pending->failure;
    throw pending->firstFailure;
}

QCoro::Task<ApiResponse> ApiClient::_renewAndRetry(RequestOptions options, HttpFailure failure)
{
    const auto alive = _alive;
    // Set before the first wait, so that every 401 from now on parks.
    _isRefreshing = true;
    RefreshVerdict verdict = co_await _tryRefreshToken();
    if (!*alive)
        throw cancelled(options);

    if (verdict.outcome == RefreshVerdict::transient) {
        _isRefreshing = false;
        _rejectPendingRequests(verdict.transportFailure);
        throw HttpFailure(verdict.transportFailure->kind, options, std::nullopt, verdict.transportFailure->description);
    }
    if (verdict.outcome == RefreshVerdict::sessionEnd) {
        co_await _failRenewal();
        throw failure;
    }
    if (verdict.outcome == RefreshVerdict::overtaken) {
        // Whoever cleared the tokens has ended the session already: each
        // waiting request fails with its own 401, and nothing else happens.
        _isRefreshing = false;
        _rejectPendingRequests(std::nullopt);
        throw failure;
    }

    std::optional<ApiResponse> reissued;
    std::exception_ptr reissueError;
    try {
        reissued = co_await _retry(options, Attempt::initiatorRetry);
    } catch (...) {
        reissueError = std::current_exception();
    }
    if (!*alive)
        throw cancelled(options);
    // Only the server's refusal of the new token says the renewal did not
    // bring the session back. Any other failure (a 500, a refused
    // subscription, no answer in time) is that request's own, and reaches
    // its caller as such.
    if (!reissued && _refusesRenewedToken(reissueError)) {
        co_await _failRenewal();
        throw failure;
    }
    // Back to false first: a 401 on a parked request's re-issue may start a
    // renewal of its own.
    _isRefreshing = false;
    _processPendingRequests();
    if (!reissued)
        std::rethrow_exception(reissueError);
    co_return std::move(*reissued);
}

bool ApiClient::_refusesRenewedToken(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpFailure &failure) {
        if (!failure.response)
            return false;
        if (failure.response->statusCode == 401)
            return true;
        try {
            const std::optional<QString> code = ApiException::fromHttpError(failure).code;
            return code && tokenRefusalCodes().contains(*code);
        } catch (...) {
            return false;
        }
    } catch (...) {
        return false;
    }
}

QCoro::Task<> ApiClient::_failRenewal()
{
    const auto alive = _alive;
    co_await _handleSessionExpired();
    if (!*alive)
        co_return;
    // Cleared before the parked callers resume: one of them may send again.
    _isRefreshing = false;
    _rejectPendingRequests(std::nullopt);
}

QCoro::Task<ApiClient::RefreshVerdict> ApiClient::_tryRefreshToken()
{
    const auto alive = _alive;
    // The renewed pair belongs to the record the refresh token came from.
    const quint64 generation = _tokens.generation();
    std::optional<QString> refreshToken;
    try {
        refreshToken = co_await _tokens.getRefreshToken();
    } catch (...) {
        qCWarning(lcApi).noquote() << u"토큰 갱신 실패: "_s + describeCurrentException();
        co_return RefreshVerdict{};
    }
    if (!*alive)
        co_return RefreshVerdict{};
    if (!refreshToken || refreshToken->isEmpty())
        co_return RefreshVerdict{};

    RequestOptions request{"POST"_ba, u"/auth/refresh"_s, QJsonObject{{u"refresh_token"_s, *refreshToken}}, {},
                           defaultHeaders()};
    QNetworkReply *reply = _issue(*_refreshHttp, request, _timings.refreshTimeout, _timings.refreshTimeout);
    // The failure record must not keep the refresh token.
    request.body.reset();
    const Exchange exchange = co_await collect(reply, request);
    if (!*alive)
        co_return RefreshVerdict{};

    if (const auto *failure = std::get_if<HttpFailure>(&exchange))
        qCWarning(lcApi).noquote() << u"토큰 갱신 실패: "_s + describe(*failure);
    RefreshVerdict verdict = _judgeRenewal(exchange);
    if (verdict.outcome != RefreshVerdict::renewed)
        co_return verdict;
    bool saved = false;
    try {
        saved = co_await _tokens.saveRenewedTokens(generation, verdict.accessToken, verdict.refreshToken);
    } catch (...) {
        qCWarning(lcApi).noquote() << u"토큰 갱신 실패: "_s + describeCurrentException();
        co_return RefreshVerdict{};
    }
    if (!saved)
        co_return RefreshVerdict{RefreshVerdict::overtaken, {}, {}, std::nullopt};
    co_return verdict;
}

// The one place that decides what a renewal's outcome means for the session.
// No HTTP answer at all (the connection failed, or nothing came back in
// time) says nothing about the refresh token: the session stays and the
// waiting requests fail with that transport failure. Every HTTP answer other
// than 200 with both tokens ends the session.
ApiClient::RefreshVerdict ApiClient::_judgeRenewal(const Exchange &exchange)
{
    if (const auto *failure = std::get_if<HttpFailure>(&exchange)) {
        if (failure->response)
            return {};
        return {RefreshVerdict::transient, {}, {}, *failure};
    }
    const ApiResponse &response = std::get<ApiResponse>(exchange);
    if (response.statusCode != 200 || !response.body || !response.body->isObject())
        return {};
    QJsonObject tokens = response.body->toObject();
    const QJsonValue data = tokens.value("data"_L1);
    if (!data.isUndefined() && !data.isNull()) {
        if (!data.isObject())
            return {};
        tokens = data.toObject();
    }
    const QJsonValue access = tokens.value("access_token"_L1);
    const QJsonValue refresh = tokens.value("refresh_token"_L1);
    if (!access.isString() || !refresh.isString())
        return {};
    return {RefreshVerdict::renewed, access.toString(), refresh.toString(), std::nullopt};
}

QCoro::Task<ApiResponse> ApiClient::_retry(RequestOptions options, Attempt attempt)
{
    const auto alive = _alive;
    const std::optional<QString> token = co_await _tokens.getAccessToken();
    if (!*alive)
        throw cancelled(options);
    if (token && !token->isEmpty())
        setHeader(options.headers, "Authorization"_ba, "Bearer " + token->toUtf8());
    co_return co_await _send(std::move(options), attempt);
}

void ApiClient::_processPendingRequests()
{
    const auto parked = std::exchange(_pendingRequests, {});
    for (const auto &pending : parked)
        _reissueParked(pending); // started, not awaited
}

QCoro::Task<> ApiClient::_reissueParked(std::shared_ptr<PendingRequest> pending)
{
    const auto alive = _alive;
    std::optional<ApiResponse> response;
    try {
        response = co_await _retry(pending->options, Attempt::parkedRetry);
    } catch (const HttpFailure &failure) {
        // The renewal held: a failure now is the request's own.
        pending->failure = failure;
    } catch (...) {
        // The parked request then fails with its own first 401.
    }
    if (!*alive && !response)
        pending->failure = cancelled(pending->options);
    pending->response = std::move(response);
    pending->settle();
}

void ApiClient::_rejectPendingRequests(const std::optional<HttpFailure> &transportFailure)
{
    // Taken out first: a resumed caller may send (and park) again at once.
    const auto parked = std::exchange(_pendingRequests, {});
    for (const auto &pending : parked) {
        if (transportFailure)
            pending->failure = HttpFailure(transportFailure->kind, pending->options, std::nullopt,
                                           transportFailure->description);
        pending->settle();
    }
}

QCoro::Task<> ApiClient::_handleSessionExpired()
{
    if (_isSessionExpired)
        co_return;
    // Latched before the wait, so that failures arriving together call back once.
    _isSessionExpired = true;
    const auto alive = _alive;
    try {
        co_await _tokens.clearTokens();
    } catch (...) {
        qCWarning(lcApi).noquote() << u"토큰 삭제 실패: "_s + describeCurrentException();
    }
    if (!*alive)
        co_return;
    if (_signingOut)
        _expiryHeld = true;
    else if (onSessionExpired)
        onSessionExpired();
}

QNetworkReply *ApiClient::_issue(QNetworkAccessManager &http, const RequestOptions &options,
                                 std::chrono::milliseconds connectTimeout,
                                 std::chrono::milliseconds receiveTimeout) const
{
    QUrl url(_baseUrl + options.path);
    if (!options.query.isEmpty())
        url.setQuery(options.query);
    QNetworkRequest request(url);
    // Our own inactivity timer replaces Qt's, which cannot tell a time-out
    // from a cancel.
    request.setTransferTimeout(0);
    // The headers go along on a redirect: one to another scheme, host or
    // port would hand it the bearer token (or the refresh token).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    for (const auto &[name, value] : options.headers)
        request.setRawHeader(name, value);

    const QByteArray body = options.body ? compactJson(*options.body) : QByteArray();
    QNetworkReply *reply = nullptr;
    if (options.method == "GET") {
        reply = http.get(request);
    } else if (options.method == "DELETE" && !options.body) {
        reply = http.deleteResource(request);
    } else if (options.method == "POST") {
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        auto *oneShot = new OneShotBody(body, nullptr);
        reply = http.sendCustomRequest(request, options.method, oneShot);
        oneShot->setParent(reply);
    } else {
        reply = http.sendCustomRequest(request, options.method, body);
    }
    watchInactivity(reply, connectTimeout, receiveTimeout);
    return reply;
}
