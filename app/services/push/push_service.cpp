/*
 * Connects the push platform to the application's callbacks. initialize() runs in a fixed order:
 * permission, local notifications, token registration, signal connections, then the message that
 * launched the application. A generation counter, raised by each set-up and clean-up, lets a run
 * that was overtaken during a wait stop before it touches anything more. Taps from the launch
 * message, from background messages and from shown notifications meet in _handleNotificationTap(),
 * which delivers them or holds the latest until a callback is set.
 */
#include "services/push/push_service.h"

#include "platform/local_notifications.h"
#include "platform/push_platform.h"
#include "services/auth/device_api.h"
#include "utils/async.h"
#include "utils/log.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

const QString forceLogoutType = u"force_logout"_s;

// A message without a "type" gives an empty text here and so is not a forced sign-out.
bool isForceLogout(const PushMessage &message)
{
    return message.data.value(u"type"_s).toString() == forceLogoutType;
}

// For the log only: a message that carries just data has no title and gives an empty text.
QString titleOf(const PushMessage &message)
{
    return message.notification ? message.notification->title : QString();
}

} // namespace

PushService::PushService(DeviceApi &deviceApi, PushPlatform *platform, LocalNotifications *notifications,
                         QObject *parent)
    : QObject(parent)
    , _deviceApi(deviceApi)
    , _platform(platform)
    , _notifications(notifications)
{
    // A click on a notification shown for a message is a tap on it.
    if (_notifications)
        connect(_notifications, &LocalNotifications::tapped, this, &PushService::_onLocalNotificationTapped);
}

// Disconnects while the members still exist; QObject's own destructor would do it only after they
// are gone.
PushService::~PushService()
{
    _cancelSubscriptions();
}

QCoro::Task<> PushService::initialize()
{
    // Checked before any state changes, so a call without a client neither overtakes a running
    // set-up nor gives cleanup() something to do.
    PushMessaging *messaging = _messagingSafe();
    if (!messaging) {
        qCInfo(lcPush) << "[PushService] 푸시 플랫폼이 초기화되지 않아 설정을 건너뜁니다";
        co_return;
    }
    // Example: this set-up takes 1, a clean-up during a wait raises the counter to 2, and the next
    // check finds 2 instead of 1 and stops.
    const quint64 generation = ++_generation;
    // Set before the first wait, so that a sign-out while the permission question is open still
    // runs the clean-up.
    _initialized = true;

    // Both pointers turn null if their object is destroyed during a wait; the raw messaging
    // pointer may be used only after they have been checked.
    QPointer<PushService> self(this);
    QPointer<PushMessaging> client(messaging);
    // To be called after each wait, before any member is read. It tests self first, because the
    // service itself may be gone.
    const auto overtaken = [&] {
        if (self && client && self->_isCurrent(generation))
            return false;
        if (self)
            qCInfo(lcPush) << "[PushService] 정리 또는 새 설정이 시작되어 이전 설정을 중단합니다";
        return true;
    };

    // The answer is only logged: a refused permission does not end the set-up.
    const QString status = co_await messaging->requestPermission();
    if (overtaken())
        co_return;
    qCInfo(lcPush).noquote() << u"[PushService] 알림 권한: "_s + status;

    co_await _initLocalNotifications();
    if (overtaken())
        co_return;

    // Registration logs its own failures, so the subscriptions below are made even when the server
    // has no token.
    co_await _registerToken(generation);
    if (overtaken())
        co_return;

    _subscribe(messaging);

    const std::optional<PushMessage> initial = co_await messaging->getInitialMessage();
    if (overtaken())
        co_return;
    // Opened from its notification: a tap, without the forced sign-out check.
    if (initial)
        _handleNotificationTap(initial->data);
    qCInfo(lcPush) << "[PushService] 초기화 완료";
}

QCoro::Task<> PushService::cleanup()
{
    if (!_initialized)
        co_return;
    // Taken before the wait, so that a second clean-up meanwhile sends
    // nothing and a waiting set-up stops.
    _initialized = false;
    ++_generation;
    _cancelSubscriptions();

    QPointer<PushService> self(this);
    // The local state is already reset by now, so a failed request is logged and the sign-out goes
    // on.
    try {
        co_await _deviceApi.deleteToken();
    } catch (...) {
        if (self)
            qCWarning(lcPush).noquote() << u"[PushService] 토큰 삭제 실패 (무시): "_s + describeCurrentException();
    }
}

void PushService::setOnNotificationTap(DataCallback callback)
{
    // Setting an empty callback keeps a held tap for a later one.
    _onNotificationTap = std::move(callback);
    if (!_onNotificationTap || !_pendingTap)
        return;
    // The held tap is emptied before the callback runs, so a callback that calls this setter again
    // does not receive it twice.
    const QVariantMap data = *std::exchange(_pendingTap, std::nullopt);
    _onNotificationTap(data);
}

// Returns the remembered client or asks the platform for it. The QPointer turns null when the
// client is destroyed, so the next call asks again. An exception from the platform counts as
// having no client.
PushMessaging *PushService::_messagingSafe()
{
    if (_messaging)
        return _messaging;
    if (!_platform)
        return nullptr;
    try {
        _messaging = _platform->messaging();
    } catch (...) {
        qCInfo(lcPush).noquote() << u"[PushService] 푸시 메시징을 사용할 수 없음: "_s + describeCurrentException();
        return nullptr;
    }
    return _messaging;
}

QCoro::Task<> PushService::_initLocalNotifications()
{
    if (_notifications)
        co_await _notifications->initialize();
}

// Expects a live client, which initialize() has checked just before the call. A failure of either
// request ends in the log and does not reach the caller.
QCoro::Task<> PushService::_registerToken(quint64 generation)
{
    QPointer<PushService> self(this);
    QPointer<PushMessaging> client(_messaging);
    try {
        const QString token = co_await client->getToken();
        // The sign-out that overtook this set-up already removed the token.
        if (!self || !self->_isCurrent(generation))
            co_return;
        // Nothing is sent to the server for an empty token.
        if (token.isEmpty())
            co_return;
        co_await _deviceApi.registerToken(token);
        if (self)
            qCInfo(lcPush) << "[PushService] 토큰 등록 완료";
    } catch (...) {
        if (self)
            qCWarning(lcPush).noquote() << u"[PushService] 토큰 등록 실패: "_s + describeCurrentException();
    }
}

QCoro::Task<> PushService::_onTokenRefresh(QString token)
{
    qCInfo(lcPush) << "[PushService] 토큰 갱신 감지";
    QPointer<PushService> self(this);
    try {
        co_await _deviceApi.registerToken(token);
    } catch (...) {
        if (self)
            qCWarning(lcPush).noquote() << u"[PushService] 갱신 토큰 등록 실패: "_s + describeCurrentException();
    }
}

// A forced sign-out ends here: it shows nothing and does not call onForegroundNotification. A
// message with data only shows nothing either, but still calls it.
QCoro::Task<> PushService::_onForegroundMessage(PushMessage message)
{
    qCInfo(lcPush).noquote() << u"[PushService] 포그라운드 메시지: "_s + titleOf(message);
    if (isForceLogout(message)) {
        qCInfo(lcPush) << "[PushService] force_logout 수신";
        if (onForceLogout)
            onForceLogout(message.data);
        co_return;
    }

    if (message.notification && _notifications) {
        QPointer<PushService> self(this);
        // Ids count up from 1073741824 (1 << 30), so each message shown gets a number of its own.
        const int id = _nextNotificationId++;
        // The data travels with the notification as compact JSON, and _onLocalNotificationTapped()
        // reads it back into a map on a click. The two must keep the same format.
        const QString payload =
            QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(message.data)).toJson(QJsonDocument::Compact));
        co_await _notifications->show(id, message.notification->title, message.notification->body, payload);
        if (!self)
            co_return;
    }
    if (onForegroundNotification)
        onForegroundNotification();
}

// Runs for a tap on a background message. A forced sign-out takes precedence and is never passed
// on as a tap.
void PushService::_onMessageOpenedApp(const PushMessage &message)
{
    qCInfo(lcPush).noquote() << u"[PushService] 백그라운드 알림 탭: "_s + titleOf(message);
    if (isForceLogout(message)) {
        qCInfo(lcPush) << "[PushService] 백그라운드 force_logout 처리";
        if (onForceLogout)
            onForceLogout(message.data);
        return;
    }
    _handleNotificationTap(message.data);
}

// Only one tap is held: a second one before a callback exists replaces the first.
void PushService::_handleNotificationTap(const QVariantMap &data)
{
    if (_onNotificationTap)
        _onNotificationTap(data);
    else
        _pendingTap = data;
}

void PushService::_subscribe(PushMessaging *messaging)
{
    // A set-up after a sign-out without clean-up finds the earlier ones.
    _cancelSubscriptions();
    // The signal's argument is a reference, so the coroutine takes its own copy, which it can
    // still use after the emission has ended.
    _tokenRefreshSubscription = connect(messaging, &PushMessaging::tokenRefreshed, this, [this](const QString &token) {
        fireAndLog(lcPush, _onTokenRefresh(token), u"[PushService] 갱신 토큰 처리 실패 (무시): "_s);
    });
    _foregroundSubscription = connect(messaging, &PushMessaging::foregroundMessage, this,
                                      [this](const PushMessage &message) {
                                          fireAndLog(lcPush, _onForegroundMessage(message),
                                                     u"[PushService] 포그라운드 메시지 처리 실패 (무시): "_s);
                                      });
    _openedAppSubscription =
        connect(messaging, &PushMessaging::messageOpenedApp, this, &PushService::_onMessageOpenedApp);
}

// Disconnecting an empty or already cut connection does nothing, so this may run before the first
// set-up and more than once. The click connection made in the constructor is not included and
// lasts as long as the service.
void PushService::_cancelSubscriptions()
{
    disconnect(_tokenRefreshSubscription);
    disconnect(_foregroundSubscription);
    disconnect(_openedAppSubscription);
}

void PushService::_onLocalNotificationTapped(const QString &payload)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload.toUtf8(), &error);
    // Valid JSON is not enough: an array parses without error but holds no message data. An empty
    // payload ends here too.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qCInfo(lcPush) << "[PushService] 알림 클릭의 데이터를 읽을 수 없어 무시합니다";
        return;
    }
    qCInfo(lcPush) << "[PushService] 알림 클릭";
    _handleNotificationTap(document.object().toVariantMap());
}

QCoro::Task<> handleBackgroundPushMessage(PushPlatform &platform, PushMessage message)
{
    co_await platform.initialize();
    qCInfo(lcPush).noquote() << u"[PushService] 백그라운드 메시지 수신: "_s + message.messageId;
}
