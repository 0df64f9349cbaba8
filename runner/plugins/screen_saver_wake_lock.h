#pragma once

#include "platform/wake_lock.h"

#include <QDBusConnection>
#include <QObject>

#include <optional>

class QDBusPendingCallWatcher;

// Holds the freedesktop screen-saver inhibition (KDE, Xfce, LXQt, ...) while
// enabled. Calls never wait for the answer: the cookie comes later, and a
// disable that comes first releases the inhibition as soon as it does.
// Without the service every call succeeds locally and one line is logged.
class ScreenSaverWakeLock : public QObject, public WakeLock {
    Q_OBJECT
public:
    explicit ScreenSaverWakeLock(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    ~ScreenSaverWakeLock() override;

    void enable() override;
    void disable() override;
    bool isEnabled() const override { return _enabled; }

private:
    void _inhibit();
    void _onInhibitReply(QDBusPendingCallWatcher *watcher);
    void _uninhibit(uint cookie);
    void _logUnavailable(const QString &reason);

    QDBusConnection _bus;
    bool _enabled = false;
    bool _inhibitPending = false;
    bool _loggedUnavailable = false;
    std::optional<uint> _cookie;
};
