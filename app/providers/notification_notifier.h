#pragma once

#include "providers/notification_state.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class NotificationApi;

// Holds the notification centre's list, the unread count and the server's
// switches for the notification screens. None of its operations throws:
// list and settings failures end in the state's error message, the others
// in a log line.
//
// The latest first-page request wins: a page (first or following) that
// answers after another first page was asked for publishes nothing, so
// another filter's items never mix into the list. The state belongs to the
// signed-in account: reset() empties it, and a call that was waiting then
// publishes nothing.
class NotificationNotifier : public QObject {
    Q_OBJECT

public:
    explicit NotificationNotifier(NotificationApi &api, QObject *parent = nullptr);

    const NotificationState &state() const { return _state; }

    // The first page of the type (none: every type), replacing the list.
    QCoro::Task<> fetchNotifications(std::optional<QString> notificationType = std::nullopt);
    // The next page, appended; only with a next page and none loading.
    QCoro::Task<> loadMore();
    QCoro::Task<> fetchUnreadCount();
    QCoro::Task<> markAsRead(QString notificationId);
    QCoro::Task<> markAllAsRead();
    // Optimistic: the item goes at once and is not put back on failure.
    QCoro::Task<> deleteNotification(QString notificationId);
    QCoro::Task<> fetchSettings();
    // Sends all six switches; true when the server took them.
    QCoro::Task<bool> updateSettings(NotificationSettings settings);
    // The account signed out: back to the initial state.
    void reset();

Q_SIGNALS:
    void stateChanged(const NotificationState &previous, const NotificationState &current);

private:
    void _publish(NotificationState state);

    NotificationApi &_api;
    NotificationState _state;
    // Raised by reset() and by each first-page fetch.
    quint64 _generation = 0;
};
