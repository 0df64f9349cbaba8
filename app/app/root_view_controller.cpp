/*
 * Connects push messages, network changes and the application's lifecycle to the container's
 * services. Lifecycle changes are followed from construction, but do nothing until setContainer
 * supplies the container. setContainer then installs the push callbacks and the connectivity
 * listener, in that order. The network and lifecycle paths both end in _pausePlayback, which
 * relies on its callers having checked _container.
 */
#include "app/root_view_controller.h"

#include "platform/platform_registry.h"
#include "pages/app_container.h"
#include "providers/app_settings_notifier.h"
#include "providers/notification_notifier.h"
#include "providers/playback_notifier.h"
#include "services/push/notification_handler.h"
#include "services/push/push_service.h"
#include "utils/async.h"
#include "utils/log.h"
#include "overlay/overlay_controller.h"

#include <QGuiApplication>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const int wifiLostSnackBarMs = 3000;

// Takes a copy and sorts it, so that the same connections reported in another order compare equal.
QList<ConnectionKind> sorted(QList<ConnectionKind> kinds)
{
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

} // namespace

RootViewController::RootViewController(QObject *parent)
    : QObject(parent)
{
    // The cast gives null when the application object is not a QGuiApplication; suspension is then
    // not followed.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, &RootViewController::onApplicationStateChanged);
}

RootViewController::~RootViewController()
{
    if (!_container)
        return;
    // The push service outlives the view; leave it no callback into us.
    PushService &push = _container->pushServiceProvider();
    push.setOnNotificationTap(nullptr);
    push.onForegroundNotification = nullptr;
}

void RootViewController::setContainer(AppContainer *container)
{
    if (_container || !container)
        return;
    // Set before the two setup steps, which use it without a check.
    _container = container;
    _setupPushCallbacks();
    _setupConnectivityListener();
    Q_EMIT containerChanged();
}

void RootViewController::_setupPushCallbacks()
{
    // An exception from the push setup is logged and goes no further, so the connectivity listener
    // is still installed and containerChanged still sent.
    try {
        PushService &push = _container->pushServiceProvider();
        // The callbacks are stored in the push service, so they hold a guarded pointer and do
        // nothing once this object is gone.
        QPointer<RootViewController> self(this);
        push.setOnNotificationTap([self](const QVariantMap &data) {
            if (self && self->_container)
                self->_container->notificationHandlerProvider().handleNotificationTap(data);
        });
        push.onForegroundNotification = [self] {
            if (self && self->_container)
                fireAndLog(lcPush, self->_container->notificationProvider().fetchUnreadCount(),
                           u"읽지 않은 알림 수 갱신 실패 (무시): "_s);
        };
    } catch (...) {
        qCWarning(lcPush).noquote() << u"[LumoMusicApp] 푸시 콜백 설정 실패 (무시): "_s
                + describeCurrentException();
    }
}

void RootViewController::_setupConnectivityListener()
{
    _connectivity = _container->platform().connectivity();
    if (!_connectivity)
        return;
    connect(_connectivity, &Connectivity::kindsChanged, this, &RootViewController::_onConnectivityChanged);
}

void RootViewController::_onConnectivityChanged(const QList<ConnectionKind> &kinds)
{
    const QList<ConnectionKind> current = sorted(kinds);
    // _lastKinds starts without a value, so the first report always gets through, even an empty
    // list. The new kinds are stored before the checks below; a repeat of the same report
    // therefore doesn't pause music the user has started again.
    if (_lastKinds == current)
        return;
    _lastKinds = current;
    if (!_container)
        return;
    // An empty list contains no Wi-Fi either, so losing every connection counts as well.
    if (!_container->appSettingsProvider().state().wifiOnly || current.contains(ConnectionKind::wifi))
        return;
    if (!_container->playbackProvider().isPlaying())
        return;
    qCInfo(lcPlayback) << "[LumoMusicApp] Wi-Fi 연결 끊김: 재생 일시정지";
    _pausePlayback();
    OverlayController &overlay = _container->overlayProvider();
    overlay.hideSnackBar();
    overlay.showSnackBar(u"Wi-Fi 연결이 끊어져 재생을 일시정지했습니다."_s, wifiLostSnackBarMs);
}

void RootViewController::onApplicationStateChanged(Qt::ApplicationState state)
{
    // Only suspension matters here; the inactive and hidden states leave playback alone.
    if (state != Qt::ApplicationSuspended || !_container)
        return;
    const AppSettingsState &settings = _container->appSettingsProvider().state();
    if (settings.backgroundPlay && settings.screenOffPlay)
        return;
    _pausePlayback();
}

void RootViewController::_pausePlayback()
{
    _container->playbackProvider().pause();
}
