#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

// The visible part of a push message.
struct PushNotification {
    QString title;
    QString body;

    bool operator==(const PushNotification &) const = default;
};

// A push message as the application uses it.
struct PushMessage {
    // Text keys to text values.
    QVariantMap data;
    // None for a data-only message.
    std::optional<PushNotification> notification;
    QString messageId;
};

// The push-messaging client of a platform that has one: permission, token
// and incoming messages. Every call may throw.
class PushMessaging : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Asks for alerts, badges and sounds; answers the authorisation status
    // as text ("authorized", "denied", ...).
    virtual QCoro::Task<QString> requestPermission() = 0;
    // The device's token; may be empty.
    virtual QCoro::Task<QString> getToken() = 0;
    // The message whose notification started the application, if any.
    virtual QCoro::Task<std::optional<PushMessage>> getInitialMessage() = 0;

Q_SIGNALS:
    void tokenRefreshed(const QString &token);
    // A message that arrived while the application is in front.
    void foregroundMessage(const PushMessage &message);
    // A notification tapped while the application was in the background.
    void messageOpenedApp(const PushMessage &message);
};
