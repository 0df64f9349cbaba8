#include "plugins/network_manager_connectivity.h"

#include "utils/log.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QTimer>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString nmService = u"org.freedesktop.NetworkManager"_s;
const QString managerPath = u"/org/freedesktop/NetworkManager"_s;
const QString managerInterface = u"org.freedesktop.NetworkManager"_s;
const QString activeInterface = u"org.freedesktop.NetworkManager.Connection.Active"_s;
const QString settingsInterface = u"org.freedesktop.NetworkManager.Settings.Connection"_s;
const QString propertiesInterface = u"org.freedesktop.DBus.Properties"_s;
const QString bluetoothType = u"bluetooth"_s;

// NM_ACTIVE_CONNECTION_STATE_ACTIVATED: a connection still coming up (or
// going down) carries no traffic yet.
const uint activatedState = 2;
const int callTimeoutMs = 5000;
const std::chrono::milliseconds maxRetryDelay = std::chrono::minutes(1);

std::optional<ConnectionKind> kindOfType(const QString &type)
{
    if (type == u"802-11-wireless"_s)
        return ConnectionKind::wifi;
    if (type == u"802-3-ethernet"_s)
        return ConnectionKind::ethernet;
    if (type == u"gsm"_s || type == u"cdma"_s)
        return ConnectionKind::mobile;
    // VPNs, bridges, loopback and the like ride on another connection or
    // reach nothing by themselves.
    return std::nullopt;
}

// A Bluetooth connection is a phone used as a modem ("dun") or a shared
// network ("panu"); only the first counts, as mobile.
bool isBluetoothModem(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != u"a{sa{sv}}"_s)
        return false;
    QMap<QString, QVariantMap> settings;
    reply.arguments().constFirst().value<QDBusArgument>() >> settings;
    return settings.value(bluetoothType).value(u"type"_s).toString() == u"dun"_s;
}

// The answers for an object that is no longer exported: GLib (NetworkManager)
// says UnknownMethod, other bus libraries UnknownObject or UnknownInterface.
// Any other error (a time-out above all) says nothing about the connection.
bool isGone(const QDBusMessage &reply)
{
    static const QStringList goneErrors{u"org.freedesktop.DBus.Error.UnknownObject"_s,
                                        u"org.freedesktop.DBus.Error.UnknownMethod"_s,
                                        u"org.freedesktop.DBus.Error.UnknownInterface"_s};
    return goneErrors.contains(reply.errorName());
}

} // namespace

struct NetworkManagerConnectivity::Gathering {
    int generation = 0;
    qsizetype remaining = 0;
    QList<ConnectionKind> kinds;
    // One failed answer drops the whole read; the others are ignored.
    bool dropped = false;
};

NetworkManagerConnectivity::NetworkManagerConnectivity(QDBusConnection bus, std::chrono::milliseconds firstRetryDelay,
                                                       QObject *parent)
    : Connectivity(parent)
    , _bus(std::move(bus))
    , _firstRetryDelay(firstRetryDelay)
    , _retryDelay(firstRetryDelay)
{
    _retryTimer.setSingleShot(true);
    connect(&_retryTimer, &QTimer::timeout, this, &NetworkManagerConnectivity::_refresh);
    if (!_bus.isConnected()) {
        _useFallback(u"버스에 연결할 수 없음"_s);
        return;
    }
    // NetworkManager starting, stopping or restarting: read everything again
    // (a read that finds nobody switches to the fallback).
    auto *watcher = new QDBusServiceWatcher(nmService, _bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &NetworkManagerConnectivity::_scheduleRefresh);

    // Property changes of the manager and of every active connection (any
    // path), and the state signals of both.
    const char *slot = SLOT(_onNetworkManagerSignal(QDBusMessage));
    _bus.connect(nmService, QString(), propertiesInterface, u"PropertiesChanged"_s, this, slot);
    _bus.connect(nmService, managerPath, managerInterface, u"StateChanged"_s, this, slot);
    _bus.connect(nmService, QString(), activeInterface, u"StateChanged"_s, this, slot);
    _refresh();
}

QList<ConnectionKind> NetworkManagerConnectivity::kindsFromNetworkInformation(
    QNetworkInformation::Reachability reachability, QNetworkInformation::TransportMedium medium)
{
    if (reachability == QNetworkInformation::Reachability::Disconnected)
        return {ConnectionKind::none};
    switch (medium) {
    case QNetworkInformation::TransportMedium::WiFi:
        return {ConnectionKind::wifi};
    case QNetworkInformation::TransportMedium::Cellular:
        return {ConnectionKind::mobile};
    case QNetworkInformation::TransportMedium::Bluetooth:
        // Counted as NetworkManager's shared Bluetooth network is: nothing.
        return {ConnectionKind::none};
    case QNetworkInformation::TransportMedium::Ethernet:
    case QNetworkInformation::TransportMedium::Unknown:
        break;
    }
    return {ConnectionKind::ethernet};
}

void NetworkManagerConnectivity::_onNetworkManagerSignal(const QDBusMessage &message)
{
    if (message.interface() == propertiesInterface) {
        // Devices and access points change properties all the time (signal
        // strength); only the manager's and the active connections' matter.
        const QString changed = message.arguments().value(0).toString();
        if (changed != managerInterface && changed != activeInterface)
            return;
    }
    _scheduleRefresh();
}

// Signals come in bursts (a connection going up changes several objects):
// one read follows them all.
void NetworkManagerConnectivity::_scheduleRefresh()
{
    if (_refreshQueued)
        return;
    _refreshQueued = true;
    QTimer::singleShot(0, this, &NetworkManagerConnectivity::_refresh);
}

void NetworkManagerConnectivity::_refresh()
{
    _refreshQueued = false;
    // A read for a signal also stands for a retry that was waiting.
    _retryTimer.stop();
    const int generation = ++_generation;
    auto message = QDBusMessage::createMethodCall(nmService, managerPath, propertiesInterface, u"Get"_s);
    message << managerInterface << u"ActiveConnections"_s;
    _call(message, [this, generation](const QDBusMessage &reply) {
        if (generation != _generation)
            return;
        if (reply.type() != QDBusMessage::ReplyMessage) {
            _useFallback(reply.errorName());
            return;
        }
        _usingFallback = false;
        const QVariant value = reply.arguments().value(0).value<QDBusVariant>().variant();
        const auto paths = qdbus_cast<QList<QDBusObjectPath>>(value);
        if (paths.isEmpty()) {
            _retryDelay = _firstRetryDelay;
            _publish({});
            return;
        }
        auto gathering = std::make_shared<Gathering>(Gathering{generation, paths.size(), {}});
        for (const QDBusObjectPath &path : paths)
            _readActiveConnection(path.path(), gathering);
    });
}

void NetworkManagerConnectivity::_readActiveConnection(const QString &path, std::shared_ptr<Gathering> gathering)
{
    auto message = QDBusMessage::createMethodCall(nmService, path, propertiesInterface, u"GetAll"_s);
    message << activeInterface;
    _call(message, [this, gathering](const QDBusMessage &reply) {
        if (!_isCurrent(*gathering))
            return;
        // A connection that went away between the two reads counts for
        // nothing; its removal signal brings the next read.
        const bool answered = reply.type() == QDBusMessage::ReplyMessage;
        if (!answered && !isGone(reply)) {
            _retryLater(gathering, reply);
            return;
        }
        const auto properties = answered ? qdbus_cast<QVariantMap>(reply.arguments().value(0)) : QVariantMap();
        const QString type = properties.value(u"Type"_s).toString();
        if (properties.value(u"State"_s).toUInt() == activatedState) {
            if (type == bluetoothType) {
                _readBluetoothKind(qdbus_cast<QDBusObjectPath>(properties.value(u"Connection"_s)).path(), gathering);
                return;
            }
            if (const auto kind = kindOfType(type))
                gathering->kinds << *kind;
        }
        _settle(gathering);
    });
}

void NetworkManagerConnectivity::_readBluetoothKind(const QString &settingsPath, std::shared_ptr<Gathering> gathering)
{
    if (settingsPath.isEmpty()) {
        _settle(gathering);
        return;
    }
    const auto message = QDBusMessage::createMethodCall(nmService, settingsPath, settingsInterface, u"GetSettings"_s);
    _call(message, [this, gathering](const QDBusMessage &reply) {
        if (!_isCurrent(*gathering))
            return;
        if (reply.type() != QDBusMessage::ReplyMessage && !isGone(reply)) {
            _retryLater(gathering, reply);
            return;
        }
        if (isBluetoothModem(reply))
            gathering->kinds << ConnectionKind::mobile;
        _settle(gathering);
    });
}

bool NetworkManagerConnectivity::_isCurrent(const Gathering &gathering) const
{
    return gathering.generation == _generation && !gathering.dropped;
}

void NetworkManagerConnectivity::_settle(const std::shared_ptr<Gathering> &gathering)
{
    if (--gathering->remaining != 0)
        return;
    _retryDelay = _firstRetryDelay;
    _publish(gathering->kinds);
}

// Publishing what a read without this answer found would report the network
// as lost while it is not (and nothing reads again while the network stays
// as it is): the kinds stay as they are until a read gets every answer.
void NetworkManagerConnectivity::_retryLater(const std::shared_ptr<Gathering> &gathering, const QDBusMessage &reply)
{
    gathering->dropped = true;
    // One line for a run of failures, not one a minute.
    if (_retryDelay == _firstRetryDelay)
        qCInfo(lcPlatform).noquote() << u"[Platform] NetworkManager 응답 실패 → 연결 종류 유지, 잠시 뒤 다시 읽음: "_s
                + reply.errorName();
    _retryTimer.start(_retryDelay);
    _retryDelay = std::min(_retryDelay * 2, maxRetryDelay);
}

void NetworkManagerConnectivity::_call(const QDBusMessage &message,
                                       std::function<void(const QDBusMessage &reply)> onReply)
{
    auto *watcher = new QDBusPendingCallWatcher(_bus.asyncCall(message, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [onReply = std::move(onReply)](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                onReply(finished->reply());
            });
}

void NetworkManagerConnectivity::_useFallback(const QString &reason)
{
    if (!_usingFallback) {
        _usingFallback = true;
        qCInfo(lcPlatform).noquote() << u"[Platform] NetworkManager 없음 → Qt 네트워크 정보로 대신함: "_s + reason;
    }
    if (!_fallbackConnected) {
        _fallbackConnected = true;
        if (!QNetworkInformation::instance())
            QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
        if (const auto *information = QNetworkInformation::instance()) {
            connect(information, &QNetworkInformation::reachabilityChanged, this,
                    &NetworkManagerConnectivity::_publishFallback);
            connect(information, &QNetworkInformation::transportMediumChanged, this,
                    &NetworkManagerConnectivity::_publishFallback);
        }
    }
    _publishFallback();
}

void NetworkManagerConnectivity::_publishFallback()
{
    if (!_usingFallback)
        return;
    // With no information at all the network is taken as there, of an
    // unknown kind.
    const auto *information = QNetworkInformation::instance();
    _publish(information ? kindsFromNetworkInformation(information->reachability(), information->transportMedium())
                         : QList<ConnectionKind>{ConnectionKind::ethernet});
}

void NetworkManagerConnectivity::_publish(QList<ConnectionKind> kinds)
{
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    if (kinds.isEmpty())
        kinds = {ConnectionKind::none};
    if (kinds == _kinds)
        return;
    _kinds = kinds;
    Q_EMIT kindsChanged(_kinds);
}
