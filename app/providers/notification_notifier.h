#pragma once

#include <QCoroTask>
#include <QObject>

// The notification state's entry for a push message that arrives while the
// application is in front. Stand-in: there is no notification list yet, so
// there is no count to refresh; the notification feature replaces it.
class NotificationNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QCoro::Task<> fetchUnreadCount();
};
