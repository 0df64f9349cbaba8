/*
 * Passes the bar's buttons on to the playback notifier and gives what each call returns to
 * fireAndLog with its own log prefix.
 */
#include "widgets/player/mini_player_controller.h"

#include "providers/playback_notifier.h"
#include "utils/async.h"

using namespace Qt::StringLiterals;

MiniPlayerController::MiniPlayerController(QObject *parent)
    : QObject(parent)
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

void MiniPlayerController::togglePlay()
{
    // The QPointer is null before a notifier is set and after it is destroyed; a press then does
    // nothing.
    if (_playback)
        fireAndLog(_playback->togglePlay(), u"[MiniPlayer] 재생/일시정지 실패 (무시): "_s);
}

void MiniPlayerController::nextSong()
{
    if (_playback)
        fireAndLog(_playback->nextSong(), u"[MiniPlayer] 다음 곡 재생 실패 (무시): "_s);
}

void MiniPlayerController::prevSong()
{
    if (_playback)
        fireAndLog(_playback->prevSong(), u"[MiniPlayer] 이전 곡 재생 실패 (무시): "_s);
}
