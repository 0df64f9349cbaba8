#pragma once

#include "models/notification_item.h"
#include "models/notification_settings.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

class ApiClient;

// The server's notification endpoints. Every call goes through the one API
// client and fails with its ApiException.
class NotificationApi {
public:
    explicit NotificationApi(ApiClient &api);

    // GET /notifications?page=&size=20[&notification_type=] (the type only
    // when given and not empty).
    QCoro::Task<NotificationListResponse> getNotifications(std::optional<QString> notificationType, qint64 page);
    // GET /notifications/unread-count.
    QCoro::Task<UnreadCountResponse> getUnreadCount();
    // PUT /notifications/{id}/read (the id percent-encoded).
    QCoro::Task<> markAsRead(QString notificationId);
    // PUT /notifications/read-all.
    QCoro::Task<> markAllAsRead();
    // DELETE /notifications/{id}.
    QCoro::Task<> deleteNotification(QString notificationId);
    // GET /notification-settings.
    QCoro::Task<NotificationSettings> getSettings();
    // PUT /notification-settings with all six switches.
    QCoro::Task<> updateSettings(NotificationSettings settings);
    // PUT /notification-settings with the given switches only.
    QCoro::Task<> updatePartialSettings(QJsonObject changes);

private:
    ApiClient &_api;
};
