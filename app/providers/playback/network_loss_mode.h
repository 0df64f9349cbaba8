#pragma once

#include "platform/connectivity.h"

#include <QList>
#include <QObject>

#include <chrono>
#include <memory>

class Clock;
class Timer;

// What the engine knows of the network: the connection kinds of the moment,
// the monitor's changes, and the retry that looks again every minute while
// the engine waits in its network-loss mode. Whether to pause or to play
// again is the engine's.
class NetworkLossMode : public QObject {
    Q_OBJECT
public:
    // Without a monitor the network is taken as there, of an unknown kind.
    NetworkLossMode(Connectivity *connectivity, Clock &clock, std::chrono::milliseconds retryInterval,
                    QObject *parent = nullptr);
    ~NetworkLossMode() override;

    QList<ConnectionKind> kinds() const;
    bool isOnline() const { return isOnline(kinds()); }
    static bool isOnline(const QList<ConnectionKind> &kinds);

    // Looks again every retry interval until stopped; a start restarts it.
    void startRetrying();
    void stopRetrying();

Q_SIGNALS:
    // The monitor says no connection is left.
    void offline();
    // The monitor says a connection is there, or a retry found one.
    void online();

private:
    void _onKinds(const QList<ConnectionKind> &kinds);
    void _onRetryTick();

    Connectivity *const _connectivity;
    const std::chrono::milliseconds _retryInterval;
    std::unique_ptr<Timer> _retryTimer;
};
