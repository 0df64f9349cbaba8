#include "plugins/screen_saver_wake_lock.h"

#include "utils/log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString screenSaverService = u"org.freedesktop.ScreenSaver"_s;
const QString screenSaverPath = u"/org/freedesktop/ScreenSaver"_s;
const QString screenSaverInterface = u"org.freedesktop.ScreenSaver"_s;

QDBusMessage screenSaverCall(const QString &method)
{
    return QDBusMessage::createMethodCall(screenSaverService, screenSaverPath, screenSaverInterface, method);
}

} // namespace

ScreenSaverWakeLock::ScreenSaverWakeLock(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , _bus(std::move(bus))
{
    if (!_bus.isConnected())
        return;
    auto *watcher =
        new QDBusServiceWatcher(screenSaverService, _bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &ScreenSaverWakeLock::_onOwnerChanged);
}

// An answer still on its way is lost with its watcher; the screen saver drops
// the inhibition itself when this process leaves the bus.
ScreenSaverWakeLock::~ScreenSaverWakeLock()
{
    if (_cookie)
        _uninhibit(*_cookie);
}

void ScreenSaverWakeLock::enable()
{
    if (_enabled)
        return;
    _enabled = true;
    if (!_cookie && !_inhibitPending)
        _inhibit();
}

void ScreenSaverWakeLock::disable()
{
    if (!_enabled)
        return;
    _enabled = false;
    if (_cookie) {
        _uninhibit(*_cookie);
        _cookie.reset();
    }
}

void ScreenSaverWakeLock::_inhibit()
{
    if (!_bus.isConnected()) {
        _logUnavailable(u"세션 버스 없음"_s);
        return;
    }
    auto message = screenSaverCall(u"Inhibit"_s);
    message << u"루모뮤직"_s << u"음악 재생 중"_s;
    _inhibitPending = true;
    auto *watcher = new QDBusPendingCallWatcher(_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &ScreenSaverWakeLock::_onInhibitReply);
}

void ScreenSaverWakeLock::_onInhibitReply(QDBusPendingCallWatcher *watcher)
{
    watcher->deleteLater();
    _inhibitPending = false;
    const QDBusPendingReply<uint> reply = *watcher;
    if (std::exchange(_ownerChangedWhilePending, false)
        && (reply.isError() || reply.reply().service() != _owner)) {
        // Refused by the owner that left, or a cookie of it: void either way.
        // The owner there now (if any) has not been asked yet.
        if (_enabled && !_owner.isEmpty())
            _inhibit();
        return;
    }
    if (reply.isError()) {
        _logUnavailable(reply.error().name());
        return;
    }
    // Disabled while the answer was on its way: give the cookie straight back.
    if (!_enabled) {
        _uninhibit(reply.value());
        return;
    }
    _cookie = reply.value();
}

void ScreenSaverWakeLock::_uninhibit(uint cookie)
{
    auto message = screenSaverCall(u"UnInhibit"_s);
    message << cookie;
    // Nothing to do with the answer; a failure leaves the screen saver as it was.
    _bus.send(message);
}

// A new owner knows nothing of the cookie of the old one (and the old one
// dropped the inhibition when it left).
void ScreenSaverWakeLock::_onOwnerChanged(const QString &, const QString &, const QString &newOwner)
{
    _owner = newOwner;
    _cookie.reset();
    if (_inhibitPending) {
        _ownerChangedWhilePending = true;
        return;
    }
    if (_enabled && !newOwner.isEmpty())
        _inhibit();
}

void ScreenSaverWakeLock::_logUnavailable(const QString &reason)
{
    if (_loggedUnavailable)
        return;
    _loggedUnavailable = true;
    qCInfo(lcPlatform).noquote() << u"[Platform] 화면 보호기 억제 불가 (무시): "_s + reason;
}
