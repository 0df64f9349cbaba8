/*
 * Signs the user in with a device code and shows the dialogs that the auth state calls for.
 * _attach stores the services and subscribes to the auth notifier; submit only starts a request,
 * and _onStateChanged compares the previous state with the current one to react to what is new.
 * Each dialog is a coroutine that opens an alert, waits for it to close and then reports back to
 * the notifier, after checking that the controller still exists.
 */
#include "pages/login_controller.h"

#include "platform/platform_registry.h"
#include "platform/url_opener.h"
#include "utils/async.h"
#include "utils/log.h"
#include "widgets/login/device_code_filter.h"

#include <QTimer>

#include <memory>

LoginController::LoginController(QObject *parent)
    : QObject(parent)
{
}

LoginController::LoginController(AuthNotifier &auth, OverlayController &overlay, AppNotifier &app,
                                 UrlOpener *urlOpener, QUrl webBaseUrl, QObject *parent)
    : QObject(parent)
{
    _attach(auth, overlay, app, urlOpener, std::move(webBaseUrl));
}

LoginController::~LoginController() = default;

void LoginController::setContainer(AppContainer *container)
{
    if (_container == container)
        return;
    _container = container;
    if (container) {
        _attach(container->authProvider(), container->overlayProvider(), container->appProvider(),
                container->platform().urlOpener(), container->config().webBaseUrl);
    } else {
        // Disconnected first, so a detached screen hears no more auth changes. _webBaseUrl may
        // stay, since _openUrl does nothing without an opener.
        disconnect(_stateConnection);
        _auth = nullptr;
        _overlay = nullptr;
        _app = nullptr;
        _urlOpener = nullptr;
    }
    Q_EMIT containerChanged();
}

void LoginController::_attach(AuthNotifier &auth, OverlayController &overlay, AppNotifier &app,
                              UrlOpener *urlOpener, QUrl webBaseUrl)
{
    // Without this, attaching to another notifier would leave the old one still calling
    // _onStateChanged. On the first attach there is no connection and the call does nothing.
    disconnect(_stateConnection);
    _auth = &auth;
    _overlay = &overlay;
    _app = &app;
    _urlOpener = urlOpener;
    _webBaseUrl = std::move(webBaseUrl);
    _stateConnection = connect(&auth, &AuthNotifier::stateChanged, this, &LoginController::_onStateChanged);
    // The sign-out that brings the user here sets its message before the
    // screen exists: a message already in the state opens its dialog now,
    // as a change from nothing would.
    _showSessionEndDialogs(AuthState{}, auth.state());
}

bool LoginController::codeComplete() const
{
    return DeviceCodeFilter::isComplete(_code);
}

bool LoginController::tvLayout() const
{
    return _overlay && _overlay->tvLayout();
}

void LoginController::_setCode(const QString &code)
{
    if (_code == code)
        return;
    _code = code;
    Q_EMIT codeChanged();
}

// An edit also clears a shown error. The reset after a rejected code goes straight to _setCode
// instead, so emptying the field does not by itself remove the message.
void LoginController::changeCode(const QString &code)
{
    _setCode(code);
    if (_auth && _auth->state().errorMessage)
        _auth->clearError();
}

void LoginController::submit()
{
    // An incomplete code, a detached controller or a login already running makes this a no-op.
    if (!codeComplete() || !_auth || _auth->isLoading())
        return;
    // The outcome comes back as a state change; nothing waits here.
    fireAndLog(lcAuth, _auth->deviceCodeLogin(_code), QStringLiteral("로그인 요청 실패 (무시): "));
}

void LoginController::_showSessionEndDialogs(const AuthState &previous, const AuthState &current)
{
    // Opens only for a message that is present and new: none to "A" opens a dialog, "A" to "A"
    // does not, and "A" opens again once it has been cleared in between.
    if (current.forceLogoutMessage && current.forceLogoutMessage != previous.forceLogoutMessage)
        fireAndLog(lcAuth, _showForceLogoutDialog(*current.forceLogoutMessage), QStringLiteral("세션 종료 안내 실패 (무시): "));
    if (current.sessionExpiredMessage && current.sessionExpiredMessage != previous.sessionExpiredMessage)
        fireAndLog(lcAuth, _showForceLogoutDialog(*current.sessionExpiredMessage),
                   QStringLiteral("세션 종료 안내 실패 (무시): "));
}

void LoginController::_onStateChanged(const AuthState &previous, const AuthState &current)
{
    _showSessionEndDialogs(previous, current);
    if (current.errorMessage && current.errorMessage != previous.errorMessage) {
        // The red boxes keep the rejected digits for one frame, then the
        // field starts over; the timer dies with the screen.
        QTimer::singleShot(0, this, [this]() { _setCode(QString()); });
    }
    // Only the step from no pending result to one opens the question; later changes while it is
    // pending do not stack a second dialog.
    if (current.pendingDeviceCodeResult && !previous.pendingDeviceCodeResult)
        fireAndLog(lcAuth, _showDevicePlayingDialog(), QStringLiteral("다른 기기 재생 안내 실패 (무시): "));
}

QCoro::Task<> LoginController::_showDevicePlayingDialog()
{
    QPointer<LoginController> self(this);
    QPointer<OverlayController> overlay = _overlay;
    if (!overlay)
        co_return;
    // Shared with the button handlers, which the dialog holds on to. It stays empty when the
    // dialog closes without a button.
    auto answer = std::make_shared<std::optional<bool>>();
    // Makes one handler per button. The answer is stored before the dialog closes, because closing
    // is what lets the waiting coroutine go on and read it.
    const auto answering = [answer, overlay](bool value) {
        return [answer, overlay, value]() {
            *answer = value;
            if (overlay)
                overlay->closeTopDialog();
        };
    };
    QList<TvDialogAction> actions;
    actions.append(TvDialogAction{.label = QStringLiteral("취소"), .onPressed = answering(false)});
    actions.append(TvDialogAction{.label = QStringLiteral("계속 로그인"), .onPressed = answering(true)});
    // The back key answers like "취소".
    auto closing = overlay->tvAlert(QStringLiteral("다른 기기에서 재생 중"),
                                    QStringLiteral("다른 기기에서 음악이 재생되고 있습니다.\n"
                                                   "계속 로그인하면 해당 기기의 재생이 중단됩니다.\n\n"
                                                   "오래 대기하면 다시 로그인이 필요할 수 있습니다."),
                                    std::move(actions), 0);
    // Presented before the task first waits: the top request is this one.
    _dialogs.keep(overlay->topRequest());
    // Resumes once the alert has closed; by then the screen may be gone or detached, hence the
    // check that follows.
    co_await std::move(closing);
    if (!self || !_auth)
        co_return;
    // An empty answer counts as false, so leaving by the back key cancels the login.
    if (answer->value_or(false)) {
        // A local guarded copy, because setContainer can replace or clear _auth during the wait;
        // the result is read from the notifier that was asked.
        QPointer<AuthNotifier> auth = _auth;
        co_await auth->confirmDeviceCodeLogin();
        if (!self || !auth)
            co_return;
        // The wait ending does not mean success, so the toast depends on the state actually
        // reached.
        if (auth->isAuthenticated() && _app)
            _app->showToast(QStringLiteral("로그인되었습니다"));
    } else {
        _auth->cancelPendingLogin();
    }
}

// The text is taken by value, so the coroutine owns it and can move it into the alert without
// touching the auth state.
QCoro::Task<> LoginController::_showForceLogoutDialog(QString text)
{
    QPointer<LoginController> self(this);
    QPointer<OverlayController> overlay = _overlay;
    if (!overlay)
        co_return;
    QList<TvDialogAction> actions;
    actions.append(TvDialogAction{.label = QStringLiteral("확인"), .onPressed = [overlay]() {
                                      if (overlay)
                                          overlay->closeTopDialog();
                                  }});
    auto closing = overlay->tvAlert(QStringLiteral("세션 종료"), std::move(text), std::move(actions), 0);
    // Presented before the task first waits: the top request is this one.
    _dialogs.keep(overlay->topRequest());
    co_await std::move(closing);
    if (!self || !_auth)
        co_return;
    // Reached however the alert was closed, by its button or otherwise, and not before it has
    // closed.
    _auth->clearForceLogoutMessage();
}

void LoginController::openHelpPage()
{
    _openUrl(QStringLiteral("/help/login"));
}

void LoginController::openSupportPage()
{
    _openUrl(QStringLiteral("/support"));
}

void LoginController::_openUrl(const QString &path)
{
    if (!_urlOpener)
        return;
    QUrl url = _webBaseUrl;
    const QString base = url.path();
    // Joins the two paths with a single slash: a base of "/app/" or "/app" with "/support" gives
    // "/app/support", and an empty base gives "/support".
    url.setPath(base.chopped(base.endsWith(u'/') ? 1 : 0) + path);
    // A page that cannot be opened leaves the screen as it is.
    if (!_urlOpener->open(url))
        qCDebug(lcPlatform).noquote() << QStringLiteral("웹 페이지를 열 수 없음: ") + url.toString();
}
