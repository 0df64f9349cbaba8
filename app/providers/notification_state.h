#pragma once

#include "models/notification_item.h"
#include "models/notification_settings.h"

#include <QList>
#include <QString>

#include <optional>

// The notification centre's list, the unread count and the server's
// switches. Immutable once published: the notifier copies it, changes fields
// and publishes the copy.
struct NotificationState {
    QList<NotificationItem> notifications;
    std::optional<NotificationPaginationInfo> pagination;
    qint64 unreadCount = 0;
    // The notification type of the shown list; none for every type.
    std::optional<QString> currentFilter;
    std::optional<NotificationSettings> settings;
    bool isLoading = false;        // the first page
    bool isLoadingMore = false;    // a following page
    bool isSettingsLoading = false; // loading or saving the switches
    std::optional<QString> errorMessage;

    bool operator==(const NotificationState &) const = default;
};
