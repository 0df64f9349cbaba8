/*
 * Builds the subscription and network alerts and hands them to the overlay. The buttons must close
 * a dialog that does not exist yet when their callbacks are made, so each alert has a shared
 * handle: the callbacks capture it empty, and present fills it once the overlay has opened the
 * request. closingFirst wraps each button's action with that closing step. The returned pointer
 * lets the caller follow or close the alert.
 */
#include "pages/playback_alerts.h"

#include "pages/subscription_message.h"
#include "providers/playback_notifier.h"
#include "utils/async.h"
#include "utils/log.h"
#include "overlay/overlay_controller.h"
#include "overlay/overlay_request.h"

#include <QPointer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The alert is presented before its task first waits, so the request on top
// right after the call is this dialog's own.
OverlayRequest *present(OverlayController &overlay, const QString &title, const QString &message,
                        QList<TvDialogAction> actions, const std::shared_ptr<QPointer<OverlayRequest>> &handle,
                        const QString &failureLog, std::optional<int> backActionIndex = std::nullopt)
{
    // The alert's task runs on by itself, and a failure is logged under failureLog.
    fireAndLog(lcPlayback, overlay.tvAlert(title, message, std::move(actions), backActionIndex), failureLog);
    *handle = overlay.topRequest();
    return *handle;
}

// Wraps a button's action so that the dialog closes before it runs. The handle is shared rather
// than copied, because it is still empty at this point and is filled later by present.
std::function<void()> closingFirst(const std::shared_ptr<QPointer<OverlayRequest>> &handle, std::function<void()> then)
{
    return [handle, then = std::move(then)] {
        // Null when the request has already been destroyed; the action still runs.
        if (*handle)
            (*handle)->close();
        // An empty action leaves a button that only closes.
        if (then)
            then();
    };
}

// No back index closes the alert as a dismissal does; backDoesNothing
// leaves it to its buttons.
std::optional<int> backIndex(bool backCloses)
{
    return backCloses ? std::nullopt : std::optional<int>(OverlayRequest::backDoesNothing);
}

} // namespace

OverlayRequest *openSubscriptionAlert(OverlayController &overlay, PlaybackNotifier *playback,
                                      const std::optional<User> &user, std::function<void()> quit,
                                      const QString &tag, bool backCloses)
{
    // One handle per alert, so a button never closes another alert.
    auto handle = std::make_shared<QPointer<OverlayRequest>>();
    // The alert may outlive the engine, so the button holds a guarded pointer and does nothing
    // more than close once the engine is gone.
    QPointer<PlaybackNotifier> engine(playback);
    const QString retryLog = tag + u"구독 재확인 실패: "_s;
    QList<TvDialogAction> actions{
        TvDialogAction{.label = u"다시 확인"_s,
                       .onPressed = closingFirst(handle,
                                                 [engine, retryLog] {
                                                     if (engine)
                                                         fireAndLog(lcPlayback, engine->retrySubscriptionCheck(),
                                                                    retryLog);
                                                 })},
        TvDialogAction{.label = u"앱 종료"_s, .onPressed = closingFirst(handle, std::move(quit)), .isDestructive = true},
    };
    return present(overlay, u"구독이 만료되었습니다"_s, subscriptionExpiredMessage(user), std::move(actions), handle,
                   tag + u"구독 안내 실패: "_s, backIndex(backCloses));
}

// Offers quitting as its only button. Nothing here closes the alert when the network returns; the
// caller does that through the returned request.
OverlayRequest *openNetworkAlert(OverlayController &overlay, std::function<void()> quit, const QString &tag,
                                 bool backCloses)
{
    auto handle = std::make_shared<QPointer<OverlayRequest>>();
    QList<TvDialogAction> actions{
        TvDialogAction{.label = u"앱 종료하기"_s, .onPressed = closingFirst(handle, std::move(quit)),
                       .isDestructive = true},
    };
    return present(overlay, u"네트워크 연결이 불안정합니다"_s,
                   u"연결 재시도 중...\n네트워크가 복구되면 자동으로 재생됩니다."_s, std::move(actions), handle,
                   tag + u"네트워크 안내 실패: "_s, backIndex(backCloses));
}
