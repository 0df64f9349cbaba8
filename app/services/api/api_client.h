#pragma once

#include "config/timings.h"
#include "services/api/api_exception.h"
#include "services/api/api_response.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class TokenManager;

// The one HTTP client of the application. Adds the bearer token to every
// request, renews the access token once when the server answers 401 (other
// requests that get 401 meanwhile wait for that renewal), ends the session
// when renewal is impossible, and turns every failure into an ApiException.
//
// Destroying the client fails every request still under way with the cancel
// failure ("요청이 취소되었습니다.").
class ApiClient : public QObject {
    Q_OBJECT
public:
    ApiClient(TokenManager &tokens, QUrl baseUrl, Timings timings = {}, QObject *parent = nullptr);
    ~ApiClient() override;

    QCoro::Task<ApiResponse> get(QString path, QUrlQuery queryParameters = {});
    // A POST goes out once: a connection that drops under it fails the call
    // instead of sending it again (the server may have acted on the first).
    QCoro::Task<ApiResponse> post(QString path, std::optional<QJsonValue> data = std::nullopt,
                                  RequestRole role = RequestRole::regular);
    QCoro::Task<ApiResponse> put(QString path, std::optional<QJsonValue> data = std::nullopt);
    // DELETE without a body.
    QCoro::Task<ApiResponse> remove(QString path, RequestRole role = RequestRole::regular);

    // Both throw FormatError when the body is not an object or "data" has the
    // wrong kind.
    static QJsonObject unwrapData(const ApiResponse &response,
                                  const QString &errorMessage = QStringLiteral("서버 응답이 비어있습니다."));
    static QJsonArray unwrapDataList(const ApiResponse &response);

    std::function<void()> onSessionExpired;
    void resetSessionExpired();
    void markSessionExpired() { _isSessionExpired = true; }
    bool isSessionExpired() const { return _isSessionExpired; }
    // The user signs out (logout, account deletion). Until the next sign-in
    // (or resumeSignIn) only the sign-out's own calls (RequestRole::signOut)
    // renew the token: any other request's 401 is passed on as it is, so
    // that no renewal of a request still under way (the stopping player's
    // reports) saves a new pair after the sign-out has cleared the tokens.
    // A session end found meanwhile still clears the tokens but is not
    // reported: the sign-out is not a session expiry. What the sign-out's
    // own renewal saves stays in memory (TokenManager::beginSignOut, begun
    // together with this).
    void beginSignOut() { _signingOut = true; }
    // The sign-out failed and the sign-in goes on: a session end found in the
    // meantime is reported now.
    void resumeSignIn();

private:
    struct PendingRequest;

    // Why a request is sent: the renewal's initiator re-issues its own request
    // while the renewal still counts as running, so that re-issue must never be
    // parked behind it.
    enum class Attempt { first, initiatorRetry, parkedRetry };

    using Exchange = std::variant<ApiResponse, HttpFailure>;

    struct RefreshVerdict {
        // overtaken: the tokens were cleared (a sign-out, another session
        // end) while the renewal ran; its pair was not saved.
        enum Outcome { renewed, sessionEnd, transient, overtaken };
        Outcome outcome = sessionEnd;
        QString accessToken;
        QString refreshToken;
        std::optional<HttpFailure> transportFailure; // for transient
    };

    QCoro::Task<ApiResponse> _request(RequestOptions options);
    QCoro::Task<ApiResponse> _send(RequestOptions options, Attempt attempt);
    QCoro::Task<RequestOptions> _onRequest(RequestOptions options);
    QCoro::Task<ApiResponse> _onError(RequestOptions options, HttpFailure failure, Attempt attempt);
    QCoro::Task<ApiResponse> _waitForRenewal(RequestOptions options, HttpFailure failure);
    QCoro::Task<ApiResponse> _renewAndRetry(RequestOptions options, HttpFailure failure);
    QCoro::Task<> _failRenewal();
    QCoro::Task<RefreshVerdict> _tryRefreshToken();
    static RefreshVerdict _judgeRenewal(const Exchange &exchange);
    QCoro::Task<ApiResponse> _retry(RequestOptions options, Attempt attempt);
    void _processPendingRequests();
    QCoro::Task<> _reissueParked(std::shared_ptr<PendingRequest> pending);
    void _rejectPendingRequests(const std::optional<HttpFailure> &transportFailure);
    static bool _refusesRenewedToken(const std::exception_ptr &error);
    QCoro::Task<> _handleSessionExpired();
    QNetworkReply *_issue(QNetworkAccessManager &http, const RequestOptions &options,
                          std::chrono::milliseconds connectTimeout, std::chrono::milliseconds receiveTimeout) const;

    QNetworkAccessManager *_http;
    // The renewal's own client: no hooks, so a 401 there cannot recurse.
    QNetworkAccessManager *_refreshHttp;
    TokenManager &_tokens;
    QString _baseUrl;
    Timings _timings;
    // Coroutines hold a copy and check it after every wait: the client may be
    // gone by then.
    std::shared_ptr<bool> _alive;
    bool _isRefreshing = false;
    std::vector<std::shared_ptr<PendingRequest>> _pendingRequests;
    bool _isSessionExpired = false;
    bool _signingOut = false;
    bool _expiryHeld = false; // a session end found while signing out
};
