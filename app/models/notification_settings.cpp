/*
 * Reads and writes the user's notification switches, with the same six keys in both directions.
 */
#include "models/notification_settings.h"

#include "utils/json_reader.h"

using namespace Qt::StringLiterals;

NotificationSettings NotificationSettings::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"notification settings"_s);
    // A default-constructed record supplies the fallbacks, so they follow the type's own defaults
    // and are not repeated here as literals.
    const NotificationSettings defaults;
    NotificationSettings settings;
    // Each switch is read on its own: a false notification_enabled does not clear the others,
    // whose values are kept as sent.
    settings.notificationEnabled = reader.lenientBooleanOr(u"notification_enabled"_s, defaults.notificationEnabled);
    settings.noticeNotification = reader.lenientBooleanOr(u"notice_notification"_s, defaults.noticeNotification);
    settings.contentNotification = reader.lenientBooleanOr(u"content_notification"_s, defaults.contentNotification);
    settings.subscriptionNotification
        = reader.lenientBooleanOr(u"subscription_notification"_s, defaults.subscriptionNotification);
    settings.marketingNotification = reader.lenientBooleanOr(u"marketing_notification"_s, defaults.marketingNotification);
    settings.nightNotificationEnabled
        = reader.lenientBooleanOr(u"night_notification_enabled"_s, defaults.nightNotificationEnabled);
    return settings;
}

QJsonObject NotificationSettings::toJson() const
{
    // All six switches are written whatever their values, so the object is a full set and not just
    // the differences from the defaults.
    return QJsonObject{
        {u"notification_enabled"_s, notificationEnabled},
        {u"notice_notification"_s, noticeNotification},
        {u"content_notification"_s, contentNotification},
        {u"subscription_notification"_s, subscriptionNotification},
        {u"marketing_notification"_s, marketingNotification},
        {u"night_notification_enabled"_s, nightNotificationEnabled},
    };
}
