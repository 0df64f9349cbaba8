#include "services/auth/auth_service.h"

#include "build_config.h"
#include "services/api/api_client.h"
#include "services/auth/token_manager.h"
#include "utils/async.h"
#include "utils/format_error.h"
#include "utils/log.h"

using namespace Qt::StringLiterals;

// Coroutines here copy what they need before their first wait and touch
// nothing of the service after it: the service may be gone by then, the
// client and the token store outlive it.

AuthService::AuthService(ApiClient &api, TokenManager &tokens, QString reviewerCode)
    : _api(api)
    , _tokens(tokens)
    , _reviewerCode(std::move(reviewerCode))
{
}

QString AuthService::buildReviewerCode()
{
    return QStringLiteral(LUMO_REVIEWER_CODE);
}

QCoro::Task<DeviceCodeLoginResult> AuthService::verifyDeviceCode(QString code)
{
    TokenManager &tokens = _tokens;
    // Bodies are built before the wait: GCC 12 cannot keep a braced list
    // inside a co_await expression.
    const QJsonObject body{{u"code"_s, code}};
    const ApiResponse response = co_await _api.post(u"/auth/device-code/verify"_s, body);
    const QJsonObject data = ApiClient::unwrapData(response);
    const QJsonValue active = data.value(u"active_device"_s);
    if (active.isUndefined() || active.isNull()) {
        AuthResponse auth = AuthResponse::fromJson(data);
        co_await _saveSignIn(tokens, auth);
        co_return DeviceCodeLoginResult::success(std::move(auth));
    }
    if (!active.isObject())
        throw FormatError(u"active_device: not an object"_s);
    const QJsonValue serverCode = data.value(u"device_code"_s);
    co_return DeviceCodeLoginResult::devicePlaying(ActiveDevice::fromJson(active.toObject()),
                                                   serverCode.isString() ? serverCode.toString() : code);
}

QCoro::Task<AuthResponse> AuthService::deviceCodeLoginConfirm(QString code)
{
    TokenManager &tokens = _tokens;
    const QJsonObject body{{u"code"_s, code}, {u"force"_s, true}};
    const ApiResponse response = co_await _api.post(u"/auth/device-code/verify/confirm"_s, body);
    const QJsonObject data = ApiClient::unwrapData(response);
    AuthResponse auth = AuthResponse::fromJson(data);
    co_await _saveSignIn(tokens, auth);
    co_return auth;
}

QCoro::Task<ReviewerLoginResult> AuthService::loginAsTestUser()
{
    TokenManager &tokens = _tokens;
    const QJsonObject body{{u"code"_s, _reviewerCode}};
    const ApiResponse response = co_await _api.post(u"/auth/device-code/verify"_s, body);
    const QJsonObject data = ApiClient::unwrapData(response);
    AuthResponse auth = AuthResponse::fromJson(data);
    co_await _saveSignIn(tokens, auth);
    co_return ReviewerLoginResult::success(std::move(auth));
}

QCoro::Task<> AuthService::logout()
{
    TokenManager &tokens = _tokens;
    try {
        co_await _api.post(u"/auth/logout"_s, std::nullopt, RequestRole::signOut);
    } catch (...) {
        qCWarning(lcAuth).noquote() << u"로그아웃 API 호출 실패 (무시): "_s
                + describeCurrentException();
    }
    co_await tokens.clearTokens();
}

QCoro::Task<> AuthService::deleteAccount()
{
    TokenManager &tokens = _tokens;
    co_await _api.remove(u"/auth/account"_s, RequestRole::signOut);
    co_await tokens.clearTokens();
}

QCoro::Task<bool> AuthService::hasStoredTokens()
{
    return _tokens.hasTokens();
}

QCoro::Task<std::optional<User>> AuthService::getStoredUserInfo()
{
    return _tokens.getUserInfo();
}

QCoro::Task<std::optional<QString>> AuthService::getStoredStoreId()
{
    return _tokens.getStoreId();
}

QCoro::Task<> AuthService::_saveSignIn(TokenManager &tokens, AuthResponse response)
{
    std::exception_ptr failure;
    try {
        co_await tokens.saveTokens(response.accessToken, response.refreshToken);
        co_await tokens.saveUserId(response.user.userId);
        co_await tokens.saveUserInfo(response.user);
        // The parse already refused a "device_id" that is not a text.
        if (response.deviceId)
            co_await tokens.saveDeviceId(*response.deviceId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // The token store's copy in memory holds what the keychain refused, and
    // the keychain perhaps the first part: a sign-in that failed must not
    // send its tokens with the next request, nor sign in at the next start.
    try {
        co_await tokens.clearTokens();
    } catch (...) {
        qCWarning(lcAuth).noquote() << u"토큰 삭제 실패: "_s + describeCurrentException();
    }
    std::rethrow_exception(failure);
}
