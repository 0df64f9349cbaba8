#pragma once

#include <QCoroTask>
#include <QObject>
#include <QVariantMap>

#include <functional>

class DeviceApi;
class LocalNotifications;

// The push set-up of the signed-in device. This build has no push messaging
// yet: set-up and clean-up only say so. The sign-in state already starts and
// ends it at the right moments, and a forced sign-out arrives through
// onForceLogout once messages do.
class PushService : public QObject {
    Q_OBJECT
public:
    PushService(DeviceApi &deviceApi, LocalNotifications *notifications, QObject *parent = nullptr);

    // Virtual so that tests can watch when the sign-in state calls them.
    virtual QCoro::Task<> initialize();
    virtual QCoro::Task<> cleanup();

    // Set by the sign-in state; called with the message's data.
    std::function<void(const QVariantMap &data)> onForceLogout;
    // Set by the root view: a tap on a notification, with the message's data,
    // and a message that arrived while the application is in front.
    std::function<void(const QVariantMap &data)> onNotificationTap;
    std::function<void(const QVariantMap &data)> onForegroundNotification;

protected:
    DeviceApi &_deviceApi;
    LocalNotifications *_notifications;
};
