/*
 * Shows the stored user and carries out a confirmed logout. Attaching starts the read of the user,
 * whose result is kept as a copy and announced with userChanged. The dialog's logout button closes
 * the dialog and then starts _logout, which waits for the player before signing out. Both
 * coroutines check after their wait that the controller still exists, since the screen can go in
 * between.
 */
#include "pages/tv/tv_account_controller.h"

#include "providers/auth_notifier.h"
#include "providers/playback_notifier.h"
#include "services/auth/token_manager.h"
#include "utils/async.h"
#include "utils/log.h"
#include "overlay/overlay_controller.h"

using namespace Qt::StringLiterals;

TvAccountController::TvAccountController(QObject *parent)
    : QObject(parent)
{
}

TvAccountController::TvAccountController(TokenManager &tokens, PlaybackNotifier &playback, AuthNotifier &auth,
                                         OverlayController &overlay, QObject *parent)
    : QObject(parent)
{
    _attach(tokens, playback, auth, overlay);
}

TvAccountController::~TvAccountController()
{
    // The dialog's buttons call back into this controller, so the dialog must not outlive it.
    if (_logoutDialog)
        _logoutDialog->close();
}

void TvAccountController::setContainer(AppContainer *container)
{
    if (!container || _container)
        return;
    _container = container;
    _attach(container->tokenManagerProvider(), container->playbackProvider(), container->authProvider(),
            container->overlayProvider());
}

void TvAccountController::_attach(TokenManager &tokens, PlaybackNotifier &playback, AuthNotifier &auth,
                                  OverlayController &overlay)
{
    _playback = &playback;
    _auth = &auth;
    _overlay = &overlay;
    Q_EMIT attached();
    fireAndLog(lcAuth, _loadUserInfo(tokens), u"[TvAccount] 사용자 정보 조회 실패: "_s);
}

QCoro::Task<> TvAccountController::_loadUserInfo(TokenManager &tokens)
{
    QPointer<TvAccountController> self(this);
    std::optional<User> user = co_await tokens.getUserInfo();
    if (!self)
        co_return;
    // Without a stored user the card keeps its progress indicator.
    if (!user)
        co_return;
    _user = std::move(user);
    Q_EMIT userChanged();
}

QString TvAccountController::providerLabelOf(const QString &provider)
{
    if (provider == u"google")
        return u"Google 로그인"_s;
    if (provider == u"kakao")
        return u"카카오 로그인"_s;
    if (provider == u"apple")
        return u"Apple 로그인"_s;
    return provider;
}

void TvAccountController::openLogoutDialog()
{
    // One dialog at a time: a second press while it is shown does nothing.
    if (!_overlay || _logoutDialog)
        return;
    QList<TvDialogAction> actions{
        TvDialogAction{.label = u"취소"_s,
                       .onPressed =
                           [this] {
                               if (_logoutDialog)
                                   _logoutDialog->close();
                           }},
        TvDialogAction{.label = u"로그아웃"_s,
                       .onPressed =
                           [this] {
                               if (_logoutDialog)
                                   _logoutDialog->close();
                               fireAndLog(lcAuth, _logout(), u"[TvAccount] 로그아웃 실패: "_s);
                           },
                       .isDestructive = true},
    };
    // The back key runs "취소".
    fireAndLog(lcUi, _overlay->tvAlert(u"로그아웃"_s, u"로그아웃 하시겠습니까?"_s, actions, 0),
               u"[TvAccount] 로그아웃 안내 실패: "_s);
    // The alert's task is not waited for. This relies on the dialog being the topmost request as
    // soon as the call above returns, so nothing may open another one in between.
    _logoutDialog = _overlay->topRequest();
    if (_logoutDialog)
        connect(_logoutDialog, &OverlayRequest::closed, this, [this] { _logoutDialog = nullptr; });
}

QCoro::Task<> TvAccountController::_logout()
{
    QPointer<TvAccountController> self(this);
    qCInfo(lcAuth) << "[TvAccount] 로그아웃: 재생 정리 후 로그아웃";
    // The player is released while the user is still signed in; without a player the sign-out
    // follows directly.
    if (_playback)
        co_await _playback->stopAndRelease();
    if (!self || !_auth)
        co_return;
    co_await _auth->logout();
}
