#pragma once

#include "platform/connectivity.h"

#include <QDBusConnection>
#include <QNetworkInformation>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

class QDBusMessage;

// The connection kinds from NetworkManager's active connections, kept current
// through its change signals. Every call is asynchronous: currentKinds() gives
// the last answer and kindsChanged follows each change. Without NetworkManager
// (or without the bus) Qt's network information stands in; it knows whether
// the network is reachable and only sometimes over what.
//
// NetworkManager busy (at boot, after a resume) can fail a read; the kinds
// then stay as they were and the read is tried again after firstRetryDelay,
// doubling up to a minute while it keeps failing.
class NetworkManagerConnectivity : public Connectivity {
    Q_OBJECT
public:
    explicit NetworkManagerConnectivity(QDBusConnection bus = QDBusConnection::systemBus(),
                                        std::chrono::milliseconds firstRetryDelay = std::chrono::seconds(2),
                                        QObject *parent = nullptr);

    QList<ConnectionKind> currentKinds() const override { return _kinds; }

    // Qt's answer as connection kinds: reachable over an unknown medium counts
    // as wired (online, and not Wi-Fi for the Wi-Fi-only rules).
    static QList<ConnectionKind> kindsFromNetworkInformation(QNetworkInformation::Reachability reachability,
                                                             QNetworkInformation::TransportMedium medium);

private Q_SLOTS:
    void _onNetworkManagerSignal(const QDBusMessage &message);

private:
    struct Gathering;

    void _scheduleRefresh();
    void _refresh();
    void _readActiveConnection(const QString &path, std::shared_ptr<Gathering> gathering);
    void _readBluetoothKind(const QString &settingsPath, std::shared_ptr<Gathering> gathering);
    bool _isCurrent(const Gathering &gathering) const;
    void _settle(const std::shared_ptr<Gathering> &gathering);
    void _retryLater(const std::shared_ptr<Gathering> &gathering, const QDBusMessage &reply);
    void _call(const QDBusMessage &message, std::function<void(const QDBusMessage &reply)> onReply);
    void _useFallback(const QString &reason);
    void _publishFallback();
    void _publish(QList<ConnectionKind> kinds);

    QDBusConnection _bus;
    QList<ConnectionKind> _kinds{ConnectionKind::ethernet};
    // Answers of an earlier read are dropped once a newer read started.
    int _generation = 0;
    bool _refreshQueued = false;
    bool _usingFallback = false;
    bool _fallbackConnected = false;
    const std::chrono::milliseconds _firstRetryDelay;
    std::chrono::milliseconds _retryDelay;
    QTimer _retryTimer;
};
