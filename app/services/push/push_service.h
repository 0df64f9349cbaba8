#pragma once

#include "platform/push_messaging.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <optional>

class DeviceApi;
class LocalNotifications;
class PushPlatform;

// The push set-up of the signed-in device: notification permission, the
// device's token on the server, foreground messages shown as desktop
// notifications, forced sign-outs, and taps handed to the tap routing. The
// sign-in state runs initialize() after each sign-in and cleanup() at
// sign-out; on a platform without a messaging client the set-up stops at its
// first step.
//
// A set-up cancels the subscriptions of an earlier one (a forced or expired
// sign-in runs no clean-up), and a set-up still waiting when a clean-up or a
// newer set-up starts stops after its wait.
class PushService : public QObject {
    Q_OBJECT
public:
    using DataCallback = std::function<void(const QVariantMap &data)>;

    // The platform and the notifications may be null (no push, nothing shown).
    PushService(DeviceApi &deviceApi, PushPlatform *platform, LocalNotifications *notifications,
                QObject *parent = nullptr);
    ~PushService() override;

    // Failures after the messaging check reach the caller. Virtual so that
    // tests can watch when the sign-in state calls them.
    virtual QCoro::Task<> initialize();
    // Never fails; does nothing unless a set-up got past the messaging check.
    virtual QCoro::Task<> cleanup();

    // A tapped message's data. A tap held from before any callback existed
    // is delivered to the first callback set, once.
    void setOnNotificationTap(DataCallback callback);

    // Set by the sign-in state; called with the message's data.
    DataCallback onForceLogout;
    // Set by the root view: a message arrived while the application is in front.
    std::function<void()> onForegroundNotification;

private:
    PushMessaging *_messagingSafe();
    QCoro::Task<> _initLocalNotifications();
    QCoro::Task<> _registerToken(quint64 generation);
    QCoro::Task<> _onTokenRefresh(QString token);
    QCoro::Task<> _onForegroundMessage(PushMessage message);
    void _onMessageOpenedApp(const PushMessage &message);
    void _handleNotificationTap(const QVariantMap &data);
    void _subscribe(PushMessaging *messaging);
    void _cancelSubscriptions();
    void _onLocalNotificationTapped(const QString &payload);
    bool _isCurrent(quint64 generation) const { return _generation == generation; }

    DeviceApi &_deviceApi;
    bool _initialized = false;
    PushPlatform *_platform;
    QPointer<PushMessaging> _messaging;
    QPointer<LocalNotifications> _notifications;
    QMetaObject::Connection _tokenRefreshSubscription;
    QMetaObject::Connection _foregroundSubscription;
    QMetaObject::Connection _openedAppSubscription;
    std::optional<QVariantMap> _pendingTap;
    DataCallback _onNotificationTap;
    // Raised by every set-up and clean-up: a set-up that finds it changed
    // after a wait has been overtaken and stops.
    quint64 _generation = 0;
    // Ids of the notifications shown for messages, above the alarms' range.
    int _nextNotificationId = 1 << 30;
};

// What a push client runs for a message that arrives while the application
// is not running: it sets up the core and only logs.
QCoro::Task<> handleBackgroundPushMessage(PushPlatform &platform, PushMessage message);
