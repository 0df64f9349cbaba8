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

protected:
    DeviceApi &_deviceApi;
    LocalNotifications *_notifications;
};
