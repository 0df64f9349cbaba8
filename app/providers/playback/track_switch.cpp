/*
 * Raises a depth count per scope and lowers it on release, so the count spans the awaited player
 * stop.
 */
#include "providers/playback/track_switch.h"

#include "platform/audio_player.h"

TrackSwitch::TrackSwitch(AudioPlayer &player, QObject *parent)
    : QObject(parent)
    , _player(player)
{
}

QCoro::Task<> TrackSwitch::stopPlayer()
{
    Scope switching(*this);
    co_await _player.stop();
}

TrackSwitch::Scope::Scope(TrackSwitch &owner)
    : _owner(&owner)
{
    ++owner._depth;
}

void TrackSwitch::Scope::release()
{
    if (_owner)
        --_owner->_depth;
    // Keeps the destructor from lowering the count again after an early release.
    _owner = nullptr;
}
