#include "providers/notification_notifier.h"

// Stand-in until the notification list is built: nothing is fetched.
NotificationNotifier::NotificationNotifier(NotificationApi &api, QObject *parent)
    : QObject(parent)
    , _api(api)
{
}

QCoro::Task<> NotificationNotifier::fetchNotifications(std::optional<QString>) { co_return; }
QCoro::Task<> NotificationNotifier::loadMore() { co_return; }
QCoro::Task<> NotificationNotifier::fetchUnreadCount() { co_return; }
QCoro::Task<> NotificationNotifier::markAsRead(QString) { co_return; }
QCoro::Task<> NotificationNotifier::markAllAsRead() { co_return; }
QCoro::Task<> NotificationNotifier::deleteNotification(QString) { co_return; }
QCoro::Task<> NotificationNotifier::fetchSettings() { co_return; }
QCoro::Task<bool> NotificationNotifier::updateSettings(NotificationSettings) { co_return false; }
void NotificationNotifier::reset() {}
void NotificationNotifier::_publish(NotificationState state) { _state = std::move(state); }
