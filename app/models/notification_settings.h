#pragma once

#include <QJsonObject>

#include <optional>

// The server's six notification switches (GET/PUT /notification-settings).
// The record with every default is also what a screen shows before the
// server has answered.
struct NotificationSettings {
    bool notificationEnabled = true;
    bool noticeNotification = true;
    bool contentNotification = true;
    bool subscriptionNotification = true;
    bool marketingNotification = true;
    bool nightNotificationEnabled = false;

    struct Changes {
        std::optional<bool> notificationEnabled{};
        std::optional<bool> noticeNotification{};
        std::optional<bool> contentNotification{};
        std::optional<bool> subscriptionNotification{};
        std::optional<bool> marketingNotification{};
        std::optional<bool> nightNotificationEnabled{};
    };
    NotificationSettings copyWith(const Changes &changes) const;

    // Each key by the lenient flag rule; a missing value or one of another
    // kind gives the field's default. Never throws.
    static NotificationSettings fromJson(const QJsonObject &json);
    // The six keys in the order of the fields.
    QJsonObject toJson() const;

    bool operator==(const NotificationSettings &) const = default;
};
