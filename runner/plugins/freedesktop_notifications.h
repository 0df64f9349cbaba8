#pragma once

#include "platform/local_notifications.h"

#include <QDBusConnection>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <optional>

// Notifications through the desktop's notification server
// (org.freedesktop.Notifications on the session bus). Without a bus or a
// server a notification becomes a log line; showing never fails. A body is
// escaped for a server that reads markup in it ("body-markup").
class FreedesktopNotifications : public LocalNotifications {
    Q_OBJECT
public:
    // On the session bus.
    explicit FreedesktopNotifications(QObject *parent = nullptr);
    explicit FreedesktopNotifications(QDBusConnection bus, QObject *parent = nullptr);

    // Nothing to prepare: the server is asked at each notification, so one
    // that starts later is still found.
    QCoro::Task<> initialize() override;
    // Showing an id again replaces its earlier notification. With a payload
    // the notification can be clicked, which emits tapped(payload).
    QCoro::Task<> show(int id, QString title, QString body, QString payload) override;

private Q_SLOTS:
    void _onActionInvoked(uint serverId, const QString &action);
    void _onClosed(uint serverId, uint reason);

private:
    // Asks the server's capabilities once, at the first notification it answers.
    QCoro::Task<bool> _serverInterpretsBodyMarkup();

    QDBusConnection _bus;
    std::optional<QStringList> _capabilities;
    // The server numbers notifications itself; these map ours to its.
    QHash<int, uint> _serverIds;
    QHash<uint, QString> _payloads;
    int _notifiesAwaitingReply = 0;
    QSet<uint> _earlyClicks;
};
