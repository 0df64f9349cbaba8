/*
 * Connects the desktop's media controls to the engine in both directions: the constructor moves
 * the engine's commands into the handler's callbacks, and the update methods push song, playing
 * flag and the player's position to it. The link owns neither side and holds references, so
 * handler, player and state must outlive it.
 */
#include "providers/playback/media_session_link.h"

#include "platform/audio_player.h"
#include "services/audio/lumo_audio_handler.h"
#include "utils/async.h"
#include "utils/log.h"

using namespace Qt::StringLiterals;

MediaSessionLink::MediaSessionLink(LumoAudioHandler &handler, AudioPlayer &player, const PlaybackState &state,
                                   Commands commands)
    : _handler(handler)
    , _player(player)
    , _state(state)
{
    _handler.onPlay = std::move(commands.play);
    _handler.onPause = std::move(commands.pause);
    _handler.onSkipToNext = std::move(commands.next);
    _handler.onSkipToPrevious = std::move(commands.previous);
    _handler.onSeek = std::move(commands.seek);
    _handler.onDismiss = std::move(commands.dismiss);
}

void MediaSessionLink::updatePlaying(bool playing)
{
    if (_state.currentSong())
        _handler.updatePlaybackState(playing, _player.positionMs());
}

void MediaSessionLink::updateSong(const Song &song)
{
    _handler.setCurrentMedia(song.coverUrl, song.artist, _player.durationMs(), song.title);
    _handler.updatePlaybackState(true, _player.positionMs());
}

void MediaSessionLink::showStopped()
{
    _handler.updatePlaybackState(false, 0);
}

QCoro::Task<> MediaSessionLink::stop()
{
    return _handler.stop();
}

void MediaSessionLink::detach()
{
    // The callbacks are emptied before the stop begins, so a button pressed while the session is
    // still closing calls nothing in the engine.
    _handler.onPlay = {};
    _handler.onPause = {};
    _handler.onSkipToNext = {};
    _handler.onSkipToPrevious = {};
    _handler.onSeek = {};
    _handler.onDismiss = {};
    fireAndLog(lcPlayback, _handler.stop(), u"[Playback] 미디어 세션 정지 실패 (무시): "_s);
}
