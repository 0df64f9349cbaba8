#include "providers/auth_notifier.h"

#include "platform/secure_key_store.h"
#include "services/api/api_client.h"
#include "services/api/api_exception.h"
#include "services/auth/auth_service.h"
#include "services/auth/token_manager.h"
#include "services/push/push_service.h"
#include "services/store/store_service.h"
#include "utils/async.h"
#include "utils/log.h"

using namespace Qt::StringLiterals;

namespace {

const QString loginFailedText = u"로그인에 실패했습니다. 다시 시도해주세요."_s;
// The server accepted the code, but this computer cannot keep the sign-in:
// its Secret Service is missing, locked, or its prompt was cancelled.
const QString keychainUnavailableText =
    u"이 컴퓨터의 키링(Secret Service)에 로그인 정보를 저장할 수 없습니다. "
    u"키링이 설치되어 있고 잠금이 해제되어 있는지 확인한 뒤 다시 시도해주세요."_s;

QCoro::Task<> initializePush(QPointer<PushService> push)
{
    if (!push)
        co_return;
    try {
        co_await push->initialize();
    } catch (...) {
        qCWarning(lcAuth).noquote() << u"푸시 초기화 실패 (무시): "_s + describeCurrentException();
    }
}

// A failed clean-up never holds back the sign-out.
QCoro::Task<> cleanUpPush(QPointer<PushService> push)
{
    if (!push)
        co_return;
    try {
        co_await push->cleanup();
    } catch (...) {
        qCWarning(lcAuth).noquote() << u"푸시 정리 실패 (무시): "_s + describeCurrentException();
    }
}

AuthState signedIn(std::optional<User> user, bool isNewUser)
{
    AuthState state;
    state.isAuthenticated = true;
    state.user = std::move(user);
    state.isNewUser = isNewUser;
    return state;
}

} // namespace

AuthNotifier::AuthNotifier(AuthService &service, QObject *parent)
    : QObject(parent)
    , _service(service)
    , _storeService(std::make_unique<StoreService>(service.apiClient(), service.tokenManager()))
{
}

AuthNotifier::~AuthNotifier() = default;

void AuthNotifier::setPushService(PushService *push)
{
    _pushService = push;
}

void AuthNotifier::setBeforeSignOut(std::function<QCoro::Task<>()> step)
{
    _beforeSignOut = std::move(step);
}

QCoro::Task<> AuthNotifier::checkAuthStatus()
{
    QPointer<AuthNotifier> self(this);
    const quint64 sessionEnds = _sessionEnds;
    const bool hasTokens = co_await _service.hasStoredTokens();
    if (!self || !hasTokens)
        co_return;
    const std::optional<User> user = co_await _service.getStoredUserInfo();
    if (!self)
        co_return;
    std::optional<QString> storeId = co_await _service.getStoredStoreId();
    if (!self)
        co_return;

    if (!storeId || storeId->isEmpty()) {
        TokenManager &tokens = _service.tokenManager();
        bool lookupFailed = false;
        try {
            const StoreResponse store = co_await _storeService->getMyStore();
            if (!self)
                co_return;
            co_await tokens.saveStoreId(store.storeId);
            storeId = store.storeId;
        } catch (const ApiException &error) {
            // The server says there is no store: the user has not finished
            // the onboarding and goes through it again. Any other failure
            // says nothing about the store.
            const bool noStore = error.code == u"STORE_NOT_FOUND" || error.type == ApiExceptionType::notFound;
            qCWarning(lcAuth).noquote() << u"매장 정보 조회 실패: "_s + error.toString();
            lookupFailed = !noStore;
        } catch (...) {
            qCWarning(lcAuth).noquote() << u"매장 정보 조회 실패: "_s + describeCurrentException();
            lookupFailed = true;
        }
        if (!self)
            co_return;
        // The lookup itself ended the session (its renewal was refused): the
        // sign-out stands, with its message.
        if (sessionEnds != _sessionEnds)
            co_return;
        // A known user whose store could not be read counts as returning; the
        // push set-up waits for the next start.
        if (lookupFailed && user) {
            _setState(signedIn(user, false));
            co_return;
        }
    }

    _setState(signedIn(user, !storeId || storeId->isEmpty()));
    _initPush();
}

QCoro::Task<> AuthNotifier::deviceCodeLogin(QString code)
{
    QPointer<AuthNotifier> self(this);
    _change([](AuthState &next) {
        next.isLoading = true;
        next.clearError();
        next.pendingDeviceCodeResult.reset();
    });

    if (_service.isReviewerCode(code)) {
        try {
            const ReviewerLoginResult result = co_await _service.loginAsTestUser();
            if (!self)
                co_return;
            co_await _onLoginSuccess(result.authResponse);
        } catch (const SecureKeyStoreError &error) {
            if (!self)
                co_return;
            _failForKeychain(error);
        } catch (...) {
            if (!self)
                co_return;
            qCWarning(lcAuth).noquote() << u"검수자 로그인 실패: "_s + describeCurrentException();
            _change([](AuthState &next) {
                next.isLoading = false;
                next.errorMessage = u"검수자 로그인에 실패했습니다."_s;
            });
        }
        co_return;
    }

    try {
        const DeviceCodeLoginResult result = co_await _service.verifyDeviceCode(code);
        if (!self)
            co_return;
        if (result.kind == DeviceCodeLoginResult::Kind::devicePlaying) {
            // The login screen asks whether to take the session over.
            _change([&](AuthState &next) {
                next.isLoading = false;
                next.pendingDeviceCodeResult = result;
            });
            co_return;
        }
        co_await _onLoginSuccess(*result.authResponse);
    } catch (const ApiException &error) {
        if (!self)
            co_return;
        _change([&](AuthState &next) {
            next.isLoading = false;
            next.errorMessage = error.message;
            next.errorCode = error.code;
        });
    } catch (const SecureKeyStoreError &error) {
        if (!self)
            co_return;
        _failForKeychain(error);
    } catch (...) {
        if (!self)
            co_return;
        qCWarning(lcAuth).noquote() << u"로그인 실패: "_s + describeCurrentException();
        _change([](AuthState &next) {
            next.isLoading = false;
            next.errorMessage = loginFailedText;
        });
    }
}

QCoro::Task<> AuthNotifier::confirmDeviceCodeLogin()
{
    QPointer<AuthNotifier> self(this);
    if (!_state.pendingDeviceCodeResult)
        co_return;
    const std::optional<QString> code = _state.pendingDeviceCodeResult->deviceCode;
    if (!code || code->isEmpty()) {
        _change([](AuthState &next) {
            next.isLoading = false;
            next.errorMessage = u"로그인 정보가 만료되었습니다. 다시 시도해주세요."_s;
            next.pendingDeviceCodeResult.reset();
        });
        co_return;
    }

    _change([](AuthState &next) {
        next.isLoading = true;
        next.pendingDeviceCodeResult.reset();
    });
    try {
        const AuthResponse response = co_await _service.deviceCodeLoginConfirm(*code);
        if (!self)
            co_return;
        co_await _onLoginSuccess(response);
    } catch (const ApiException &error) {
        if (!self)
            co_return;
        _change([&](AuthState &next) {
            next.isLoading = false;
            next.errorMessage = error.message;
            next.errorCode = error.code;
        });
    } catch (const SecureKeyStoreError &error) {
        if (!self)
            co_return;
        _failForKeychain(error);
    } catch (...) {
        if (!self)
            co_return;
        qCWarning(lcAuth).noquote() << u"로그인 확인 실패: "_s + describeCurrentException();
        _change([](AuthState &next) {
            next.isLoading = false;
            next.errorMessage = loginFailedText;
        });
    }
}

void AuthNotifier::cancelPendingLogin()
{
    _change([](AuthState &next) {
        next.isLoading = false;
        next.pendingDeviceCodeResult.reset();
    });
}

QCoro::Task<> AuthNotifier::logout()
{
    QPointer<AuthNotifier> self(this);
    _change([](AuthState &next) {
        next.isLoading = true;
        next.clearError();
    });
    co_await _beginSignOut();
    if (!self)
        co_return;
    // Before the server sign-out: removing the push token needs the tokens.
    co_await cleanUpPush(_pushService);
    if (!self)
        co_return;
    try {
        co_await _service.logout();
    } catch (...) {
        qCWarning(lcAuth).noquote() << u"로그아웃 에러 (무시): "_s + describeCurrentException();
    }
    if (!self)
        co_return;
    _endSession();
    _setState(AuthState{});
}

QCoro::Task<> AuthNotifier::deleteAccount()
{
    QPointer<AuthNotifier> self(this);
    _change([](AuthState &next) {
        next.isLoading = true;
        next.clearError();
    });
    co_await _beginSignOut();
    if (!self)
        co_return;
    co_await cleanUpPush(_pushService);
    if (!self)
        co_return;
    try {
        co_await _service.deleteAccount();
        if (!self)
            co_return;
        _endSession();
        _setState(AuthState{});
    } catch (const ApiException &error) {
        if (!self)
            co_return;
        _change([&](AuthState &next) {
            next.isLoading = false;
            next.errorMessage = error.message;
        });
    } catch (...) {
        if (!self)
            co_return;
        qCWarning(lcAuth).noquote() << u"회원 탈퇴 에러: "_s + describeCurrentException();
        _change([](AuthState &next) {
            next.isLoading = false;
            next.errorMessage = u"회원 탈퇴에 실패했습니다. 다시 시도해주세요."_s;
        });
    }
    if (!self || !_state.isAuthenticated)
        co_return;
    // Still signed in after a failure, unless the session ended meanwhile.
    _service.apiClient().resumeSignIn();
    if (!_state.isAuthenticated)
        co_return;
    try {
        co_await _service.tokenManager().resumeSignIn();
    } catch (...) {
        qCWarning(lcAuth).noquote() << u"토큰 저장 실패: "_s + describeCurrentException();
    }
    // The push registration was already taken down before the request: set
    // it up again.
    if (self && _state.isAuthenticated)
        _initPush();
}

void AuthNotifier::clearError()
{
    _change([](AuthState &next) { next.clearError(); });
}

void AuthNotifier::clearForceLogoutMessage()
{
    _change([](AuthState &next) { next.forceLogoutMessage.reset(); });
}

void AuthNotifier::clearNewUserFlag()
{
    _change([](AuthState &next) { next.isNewUser = false; });
}

QCoro::Task<> AuthNotifier::onForceLogout(QString message)
{
    QPointer<AuthNotifier> self(this);
    // The tokens are gone from here on: a late 401 (the stopping player's last
    // heartbeat) must neither try a renewal nor replace this sign-out with a
    // session expiry. The next sign-in lifts the latch.
    _service.apiClient().markSessionExpired();
    _endSession();
    try {
        co_await _service.tokenManager().clearTokens();
    } catch (...) {
        // Signed out all the same: the user was told so, and the tokens are
        // out of the cache.
        qCWarning(lcAuth).noquote() << u"토큰 삭제 실패: "_s + describeCurrentException();
    }
    if (!self)
        co_return;
    AuthState state;
    state.forceLogoutMessage = std::move(message);
    _setState(state);
}

void AuthNotifier::onSessionExpired()
{
    _endSession();
    AuthState state;
    state.sessionExpiredMessage = u"세션이 만료되었습니다. 다시 로그인해주세요."_s;
    _setState(state);
}

void AuthNotifier::_failForKeychain(const SecureKeyStoreError &error)
{
    qCWarning(lcAuth).noquote() << u"로그인 정보 저장 실패: "_s + QString::fromUtf8(error.what());
    _change([](AuthState &next) {
        next.isLoading = false;
        next.errorMessage = keychainUnavailableText;
    });
}

void AuthNotifier::_endSession()
{
    ++_sessionEnds;
    Q_EMIT sessionEnded();
}

void AuthNotifier::_setState(AuthState state)
{
    if (state == _state)
        return;
    AuthState previous = std::exchange(_state, std::move(state));
    Q_EMIT stateChanged(previous, _state);
}

QCoro::Task<> AuthNotifier::_onLoginSuccess(AuthResponse response)
{
    QPointer<AuthNotifier> self(this);
    _service.apiClient().resetSessionExpired();
    const quint64 sessionEnds = _sessionEnds;
    if (!response.isNewUser) {
        TokenManager &tokens = _service.tokenManager();
        try {
            const StoreResponse store = co_await _storeService->getMyStore();
            if (!self)
                co_return;
            co_await tokens.saveStoreId(store.storeId);
        } catch (...) {
            qCWarning(lcAuth).noquote() << u"매장 정보 조회 실패 (무시): "_s + describeCurrentException();
        }
        if (!self || sessionEnds != _sessionEnds)
            co_return;
    }
    _setState(signedIn(response.user, response.isNewUser));
    _initPush();
}

// From here on only the sign-out's own calls renew the token (no renewal
// of a request still under way can save a pair after the tokens are
// cleared), what they renew stays out of the keychain, and the 401s that
// the sign-out causes are no session expiry. Then the player's last
// reports go out, waited for briefly.
QCoro::Task<> AuthNotifier::_beginSignOut()
{
    _service.apiClient().beginSignOut();
    _service.tokenManager().beginSignOut();
    if (!_beforeSignOut)
        co_return;
    try {
        co_await _beforeSignOut();
    } catch (...) {
        qCWarning(lcAuth).noquote() << u"로그아웃 전 정리 실패 (무시): "_s + describeCurrentException();
    }
}

void AuthNotifier::_initPush()
{
    if (_pushService)
        initializePush(_pushService);
}
