#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

// The push-messaging client: permission, token and incoming messages.
class PushMessaging : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QCoro::Task<bool> requestPermission() = 0;
    virtual QCoro::Task<std::optional<QString>> token() = 0;

Q_SIGNALS:
    void tokenRefreshed(const QString &token);
    void messageReceived(const QVariantMap &data);
    void messageOpened(const QVariantMap &data);
};
