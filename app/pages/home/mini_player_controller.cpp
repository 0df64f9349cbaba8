/*
 * Holds the engine for the shared transport controls: setting a different one stores it and emits
 * playbackChanged, setting the same one does nothing.
 */
#include "pages/home/mini_player_controller.h"

#include "providers/playback_notifier.h"

using namespace Qt::StringLiterals;

MiniPlayerController::MiniPlayerController(QObject *parent)
    : PlaybackControls(u"[MiniPlayer]"_s, parent)
{
}

MiniPlayerController::~MiniPlayerController() = default;

void MiniPlayerController::setPlayback(PlaybackNotifier *playback)
{
    if (_playback == playback)
        return;
    _playback = playback;
    Q_EMIT playbackChanged();
}
