#include "plugins/freedesktop_notifications.h"

#include "utils/log.h"

#include <QCoroSignal>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

const QString service = u"org.freedesktop.Notifications"_s;
const QString path = u"/org/freedesktop/Notifications"_s;
const QString interface = u"org.freedesktop.Notifications"_s;
const QString defaultAction = u"default"_s;

} // namespace

FreedesktopNotifications::FreedesktopNotifications(QObject *parent)
    : FreedesktopNotifications(QDBusConnection::sessionBus(), parent)
{
}

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus, QObject *parent)
    : LocalNotifications(parent)
    , _bus(std::move(bus))
{
    // By service name, so the signals of a server that starts later arrive too.
    _bus.connect(service, path, interface, u"ActionInvoked"_s, this, SLOT(_onActionInvoked(uint, QString)));
    _bus.connect(service, path, interface, u"NotificationClosed"_s, this, SLOT(_onClosed(uint, uint)));
}

QCoro::Task<> FreedesktopNotifications::initialize()
{
    co_return;
}

QCoro::Task<> FreedesktopNotifications::show(int id, QString title, QString body, QString payload)
{
    if (!_bus.isConnected()) {
        qCInfo(lcPlatform).noquote() << u"[Notifications] 세션 버스 없음, 알림 생략: "_s + title;
        co_return;
    }

    QPointer<FreedesktopNotifications> self(this);
    const bool bodyMarkup = co_await _serverInterpretsBodyMarkup();
    if (!self)
        co_return;
    // The summary is plain text for every server; the body is markup for
    // those that say so, where a "<" or "&" from a message would otherwise
    // be read as a tag or an entity.
    if (bodyMarkup)
        body = body.toHtmlEscaped();

    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, u"Notify"_s);
    const QStringList actions = payload.isEmpty() ? QStringList() : QStringList{defaultAction, u"열기"_s};
    QVariantMap hints;
    hints.insert(u"desktop-entry"_s, u"com.dalwen.lumomusic"_s);
    call << u"루모뮤직"_s << _serverIds.value(id, 0u) << QString() << title << body << actions << hints
         << int(-1);

    QDBusPendingCallWatcher watcher(_bus.asyncCall(call));
    ++_notifiesAwaitingReply;
    if (!watcher.isFinished())
        co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    if (!self)
        co_return;
    --_notifiesAwaitingReply;
    // Clicks kept for notifications whose number was not known yet.
    const QSet<uint> earlyClicks = std::exchange(_earlyClicks, _notifiesAwaitingReply > 0 ? _earlyClicks : QSet<uint>());

    const QDBusPendingReply<uint> reply = watcher;
    if (reply.isError()) {
        const QDBusError error = reply.error();
        if (error.type() == QDBusError::ServiceUnknown)
            qCInfo(lcPlatform).noquote() << u"[Notifications] 알림 서비스 없음, 알림 생략: "_s + title;
        else
            qCWarning(lcPlatform).noquote()
                << u"[Notifications] 알림 표시 실패: %1 (%2)"_s.arg(error.name(), error.message());
        co_return;
    }

    const uint serverId = reply.value();
    const uint previous = _serverIds.value(id, 0u);
    if (previous != 0 && previous != serverId)
        _payloads.remove(previous);
    _serverIds.insert(id, serverId);
    if (payload.isEmpty())
        _payloads.remove(serverId);
    else
        _payloads.insert(serverId, payload);
    if (!payload.isEmpty() && earlyClicks.contains(serverId)) {
        _earlyClicks.remove(serverId);
        Q_EMIT tapped(payload);
    }
}

QCoro::Task<bool> FreedesktopNotifications::_serverInterpretsBodyMarkup()
{
    if (!_capabilities) {
        QPointer<FreedesktopNotifications> self(this);
        const QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, u"GetCapabilities"_s);
        QDBusPendingCallWatcher watcher(_bus.asyncCall(call));
        if (!watcher.isFinished())
            co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
        if (!self)
            co_return false;
        const QDBusPendingReply<QStringList> reply = watcher;
        // Without an answer nothing is kept: the next notification asks again
        // (the server may start later); Notify then says what went wrong.
        if (reply.isError())
            co_return false;
        _capabilities = reply.value();
    }
    co_return _capabilities->contains(u"body-markup"_s);
}

void FreedesktopNotifications::_onActionInvoked(uint serverId, const QString &action)
{
    // The server sends every application's actions to every listener.
    if (action != defaultAction)
        return;
    const auto it = _payloads.constFind(serverId);
    if (it != _payloads.cend()) {
        Q_EMIT tapped(*it);
        return;
    }
    // A click may overtake the answer that tells us the notification's
    // number: kept until that answer comes.
    if (_notifiesAwaitingReply > 0)
        _earlyClicks.insert(serverId);
}

void FreedesktopNotifications::_onClosed(uint serverId, uint)
{
    _payloads.remove(serverId);
    for (auto it = _serverIds.begin(); it != _serverIds.end();) {
        if (it.value() == serverId)
            it = _serverIds.erase(it);
        else
            ++it;
    }
}
