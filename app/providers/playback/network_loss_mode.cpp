/*
 * Turns connection kinds into online and offline signals, from the monitor's changes and from a
 * repeating retry timer. Both paths share the same test, but a retry tick only ever emits online;
 * offline comes from a monitor change alone.
 */
#include "providers/playback/network_loss_mode.h"

#include "utils/clock.h"
#include "utils/log.h"

NetworkLossMode::NetworkLossMode(Connectivity *connectivity, Clock &clock, std::chrono::milliseconds retryInterval,
                                 QObject *parent)
    : QObject(parent)
    , _connectivity(connectivity)
    , _retryInterval(retryInterval)
    , _retryTimer(clock.createTimer(Clock::Repeat::repeating))
{
    connect(_retryTimer.get(), &Timer::timeout, this, &NetworkLossMode::_onRetryTick);
    if (_connectivity)
        connect(_connectivity, &Connectivity::kindsChanged, this, &NetworkLossMode::_onKinds);
}

NetworkLossMode::~NetworkLossMode()
{
    _retryTimer->stop();
}

QList<ConnectionKind> NetworkLossMode::kinds() const
{
    return _connectivity ? _connectivity->currentKinds() : QList<ConnectionKind>{ConnectionKind::ethernet};
}

bool NetworkLossMode::isOnline(const QList<ConnectionKind> &kinds)
{
    // One of these kinds is enough: an empty list, or one with only other kinds, counts as
    // offline.
    return kinds.contains(ConnectionKind::wifi) || kinds.contains(ConnectionKind::mobile)
        || kinds.contains(ConnectionKind::ethernet);
}

void NetworkLossMode::startRetrying()
{
    _retryTimer->start(_retryInterval);
}

void NetworkLossMode::stopRetrying()
{
    _retryTimer->stop();
}

void NetworkLossMode::_onKinds(const QList<ConnectionKind> &kinds)
{
    if (isOnline(kinds))
        Q_EMIT online();
    else
        Q_EMIT offline();
}

void NetworkLossMode::_onRetryTick()
{
    qCInfo(lcPlayback) << "[Playback] 네트워크 재시도 중...";
    // The timer runs on after a success, so online repeats each interval until stopRetrying() is
    // called.
    if (isOnline())
        Q_EMIT online();
}
