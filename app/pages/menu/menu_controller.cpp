/*
 * Passes the menu's rows on to the router and runs the logout as one coroutine. logout() starts
 * that coroutine without waiting and has a failure logged, while handleLogout() can be awaited.
 * What has to be reset before the sign-out is reached through the LogoutSteps callbacks, which
 * come either from the constructor's caller or from setContainer.
 */
#include "pages/menu/menu_controller.h"

#include "config/app_config.h"
#include "config/app_router.h"
#include "providers/auth_notifier.h"
#include "providers/playback_notifier.h"
#include "providers/subscription_notifier.h"
#include "utils/async.h"
#include "pages/stop_playback.h"
#include "utils/log.h"
#include "overlay/overlay_controller.h"

using namespace Qt::StringLiterals;

MenuController::MenuController(QObject *parent)
    : QObject(parent)
{
}

MenuController::MenuController(OverlayController &overlay, AuthNotifier &auth, LogoutSteps steps, AppRouter *router,
                               QObject *parent)
    : QObject(parent)
    , _overlay(&overlay)
    , _auth(&auth)
    , _router(router)
    , _steps(std::move(steps))
{
}

MenuController::~MenuController() = default;

void MenuController::setContainer(AppContainer *container)
{
    if (!container || _container)
        return;
    _container = container;
    _overlay = &container->overlayProvider();
    _auth = &container->authProvider();
    _router = &container->routerProvider();
    // The callbacks hold the container weakly: called after it has gone, playback gives null and
    // the other two do nothing.
    QPointer<AppContainer> guarded(container);
    _steps = LogoutSteps{
        .playback = [guarded]() -> PlaybackNotifier * { return guarded ? &guarded->playbackProvider() : nullptr; },
        .resetSubscription = [guarded] {
            if (guarded)
                guarded->subscriptionProvider().reset();
        },
        .invalidateAutoPlay = [guarded] {
            if (guarded)
                guarded->invalidateAutoPlay();
        },
    };
    Q_EMIT attached();
}

QString MenuController::versionText()
{
    return u"v"_s + BuildInfo::version();
}

void MenuController::open(const QString &location)
{
    if (_router)
        _router->push(location);
}

void MenuController::openMyAlbums()
{
    if (_router)
        _router->go(u"/my-albums"_s);
}

void MenuController::logout()
{
    fireAndLog(lcAuth, handleLogout(), u"로그아웃 처리 실패 (무시): "_s);
}

QCoro::Task<> MenuController::handleLogout()
{
    // The question can stay open longer than this controller or the sign-in service lives, so both
    // are held in locals that turn null on destruction.
    QPointer<MenuController> self(this);
    const QPointer<AuthNotifier> auth = _auth;
    if (!_overlay || !auth)
        co_return;
    const bool leaving = co_await confirmThenStopPlayback(_overlay, _dialogs,
                                                          {.title = u"로그아웃"_s,
                                                           .message = u"정말 로그아웃 하시겠습니까?"_s,
                                                           .confirmLabel = u"로그아웃"_s,
                                                           .stopFailureLog = u"[Playback] 로그아웃 전 재생 정지 실패 (무시): "_s},
                                                          _steps.playback);
    // self is tested before any member is used, since the steps below belong to the controller. A
    // no ends here, with nothing reset.
    if (!self || !leaving || !auth)
        co_return;
    // Calling an empty std::function throws, so a step that was not supplied is skipped.
    if (_steps.resetSubscription)
        _steps.resetSubscription();
    if (_steps.invalidateAutoPlay)
        _steps.invalidateAutoPlay();
    qCInfo(lcAuth).noquote() << u"[Menu] 로그아웃"_s;
    // This uses the local pointer, and no member is touched afterwards, so the controller may go
    // while the sign-out is awaited.
    co_await auth->logout();
}
