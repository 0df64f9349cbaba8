#pragma once

#include "providers/notification_state.h"
#include "utils/with.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class Clock;
class NotificationApi;

// Holds the notification centre's list, the unread count and the server's
// switches for the notification screens. None of its operations throws:
// list and settings failures end in the state's error message, the others
// in a log line.
//
// The latest first-page request wins: a page (first or following) that
// answers after another first page was asked for publishes nothing and
// leaves the loading flags to the latest request, so another filter's items
// never mix into the list; no following page is asked for while a first page
// loads. The state belongs to the signed-in account: reset() empties it, and
// a call that was waiting then publishes nothing.
class NotificationNotifier : public QObject {
    Q_OBJECT

public:
    // Read times ("readAt") come from the clock.
    NotificationNotifier(NotificationApi &api, Clock &clock, QObject *parent = nullptr);
    // The same on the system clock.
    explicit NotificationNotifier(NotificationApi &api, QObject *parent = nullptr);
    ~NotificationNotifier() override;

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
    void _publish(NotificationState &&state);
    template<typename Edit>
    void _change(Edit &&edit)
    {
        _publish(with(_state, std::forward<Edit>(edit)));
    }
    // The current local time as ISO-8601 text.
    QString _nowText() const;

    NotificationApi &_api;
    std::unique_ptr<Clock> _ownClock; // only without a given clock
    Clock *_clock;
    NotificationState _state;
    // Raised by reset() and by each first-page fetch: a page answering for
    // an older one is dropped.
    quint64 _generation = 0;
    // Raised by reset() only: any other answer for an earlier account is
    // dropped.
    quint64 _accountGeneration = 0;
};
