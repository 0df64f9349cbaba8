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
// The service starting later than this process, or restarting (which voids
// the cookie), brings a new inhibition while enabled.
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
    void _onOwnerChanged(const QString &service, const QString &oldOwner, const QString &newOwner);
    void _logUnavailable(const QString &reason);

    QDBusConnection _bus;
    bool _enabled = false;
    bool _inhibitPending = false;
    // The service changed owner while an Inhibit was on its way: the answer
    // may come from (or for) an owner that is gone.
    bool _ownerChangedWhilePending = false;
    // The service's current owner, known once it changed.
    QString _owner;
    bool _loggedUnavailable = false;
    std::optional<uint> _cookie;
};
