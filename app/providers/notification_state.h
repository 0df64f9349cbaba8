#pragma once

#include "models/notification_item.h"
#include "models/notification_settings.h"

#include <QList>
#include <QString>

#include <optional>

// The notification centre's list, the unread count and the server's
// switches. Immutable: the notifier copies it, changes fields and publishes
// the copy.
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

    struct Changes {
        // Absent means keep.
        std::optional<QList<NotificationItem>> notifications{};
        std::optional<NotificationPaginationInfo> pagination{};
        std::optional<qint64> unreadCount{};
        std::optional<QString> currentFilter{};
        std::optional<NotificationSettings> settings{};
        std::optional<bool> isLoading{};
        std::optional<bool> isLoadingMore{};
        std::optional<bool> isSettingsLoading{};
        std::optional<QString> errorMessage{};
        bool clearFilter = false; // empties currentFilter, whatever is passed for it
        bool clearError = false;  // empties errorMessage, whatever is passed for it
    };
    NotificationState copyWith(const Changes &changes) const;

    bool operator==(const NotificationState &) const = default;
};
