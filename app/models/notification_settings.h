#pragma once

#include <QJsonObject>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The server's six notification switches (GET/PUT /notification-settings).
// The record with every default is also what a screen shows before the
// server has answered.
struct NotificationSettings {
    Q_GADGET
    QML_VALUE_TYPE(notificationSettings)
    Q_PROPERTY(bool notificationEnabled MEMBER notificationEnabled CONSTANT)
    Q_PROPERTY(bool noticeNotification MEMBER noticeNotification CONSTANT)
    Q_PROPERTY(bool contentNotification MEMBER contentNotification CONSTANT)
    Q_PROPERTY(bool subscriptionNotification MEMBER subscriptionNotification CONSTANT)
    Q_PROPERTY(bool marketingNotification MEMBER marketingNotification CONSTANT)
    Q_PROPERTY(bool nightNotificationEnabled MEMBER nightNotificationEnabled CONSTANT)

public:
    bool notificationEnabled = true;
    bool noticeNotification = true;
    bool contentNotification = true;
    bool subscriptionNotification = true;
    bool marketingNotification = true;
    bool nightNotificationEnabled = false;

    // Each key by the lenient flag rule; a missing value or one of another
    // kind gives the field's default. Never throws.
    static NotificationSettings fromJson(const QJsonObject &json);
    // The six keys in the order of the fields.
    QJsonObject toJson() const;

    bool operator==(const NotificationSettings &) const = default;
};
