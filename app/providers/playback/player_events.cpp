/*
 * Translates signals of the audio player into state changes, server reports and calls to the
 * engine's hooks. A hand-over within the player's list is handled in the index handler and the end
 * of the whole list in the player-state handler; both share the id of the last completed song, so
 * that one end is not counted twice. While a track switch is active these two ignore events, since
 * the player's index and state then change for other reasons than a song ending.
 */
#include "providers/playback/player_events.h"

#include "providers/playback/gapless_preloader.h"
#include "providers/playback/media_session_link.h"
#include "providers/playback/network_loss_mode.h"
#include "providers/playback/queue_editor.h"
#include "providers/playback/server_reports.h"
#include "providers/playback/track_switch.h"
#include "utils/async.h"
#include "utils/log.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

PlayerEvents::PlayerEvents(const PlaybackState &state, const bool &released, AudioPlayer &player,
                           TrackSwitch &trackSwitch, GaplessPreloader &preloader, NetworkLossMode &network,
                           ServerReports &reports, MediaSessionLink &media, QueueEditor &queue, Hooks hooks,
                           QObject *parent)
    : QObject(parent)
    , _state(state)
    , _released(released)
    , _player(player)
    , _trackSwitch(trackSwitch)
    , _preloader(preloader)
    , _network(network)
    , _reports(reports)
    , _media(media)
    , _queue(queue)
    , _hooks(std::move(hooks))
{
    connect(&_player, &AudioPlayer::positionChanged, this, &PlayerEvents::_onPosition);
    connect(&_player, &AudioPlayer::durationChanged, this, &PlayerEvents::_onDuration);
    connect(&_player, &AudioPlayer::currentIndexChanged, this, &PlayerEvents::_onCurrentIndex);
    connect(&_player, &AudioPlayer::playerStateChanged, this, &PlayerEvents::_onPlayerState);
    connect(&_player, &AudioPlayer::playingChanged, this, &PlayerEvents::_onPlaying);
    connect(&_player, &AudioPlayer::errorOccurred, this, [this](AudioErrorCode, const QString &message) {
        fireAndLog(lcPlayback, _onPlayerError(message), u"[Playback] 오디오 에러 처리 실패 (무시): "_s);
    });
}

void PlayerEvents::_onPosition(qint64 positionMs)
{
    const qint64 length = _player.durationMs().value_or(0);
    double percent = 0.0;
    // An unknown or zero length leaves the percentage at 0 instead of dividing by zero; a position
    // past the length is clamped to 100.
    if (length >= 1)
        percent = std::clamp(double(positionMs) / double(length) * 100.0, 0.0, 100.0);
    const int seconds = int(positionMs / 1000);
    // Nothing is published while the whole second is the same and the progress moved by less than
    // half a percent. In a 200 s song, 30500 ms gives 30 s and 15.25 %; 30900 ms then gives 30 s
    // and 15.45 %, which is skipped.
    if (seconds == _state.playedSeconds && std::abs(percent - _state.progress) < 0.5)
        return;
    _hooks.publish([&](PlaybackState &next) {
        next.progress = percent;
        next.playedSeconds = seconds;
    });
}

void PlayerEvents::_onDuration(std::optional<qint64> durationMs)
{
    if (durationMs)
        _hooks.publish([&](PlaybackState &next) { next.totalSeconds = int(*durationMs / 1000); });
}

void PlayerEvents::_onCurrentIndex(std::optional<int> index)
{
    if (_released || !index || _trackSwitch.isActive())
        return;
    const std::optional<int> child = _preloader.positionOfChild(*index);
    // The player's index counts its own children, not queue positions, hence the translation
    // above. A child playing the position already current is no hand-over.
    if (!child || *child == _state.songIndex)
        return;
    const int position = *child;
    qCInfo(lcPlayback).noquote() << u"[Playback] 곡 완료 (자동 넘김) index=%1"_s.arg(position);
    const auto finished = _state.currentSong();
    // Sent before the index moves, while the state still names the song that ended; the play
    // report below follows once the state names the next one.
    _reports.sendPlayLog(u"complete"_s);
    _hooks.publish([&](PlaybackState &next) {
        next.isPlaying = true;
        next.songIndex = position;
        next.progress = 0.0;
        next.isLoadingStream = false;
        next.playedSeconds = 0;
    });
    const auto current = _state.currentSong();
    // The guard names the song that ended. The same song queued again right
    // behind it is a new child whose own end must count.
    if (finished && (!current || current->id != finished->id))
        _lastCompletedSongId = finished->id;
    else
        _lastCompletedSongId.reset();
    _reports.sendPlayLog(u"play"_s);
    if (current)
        _media.updateSong(*current);
    fireAndLog(lcPlayback, _queue.extendWithSimilar(), u"[Playback] 유사곡 추가 실패 (무시): "_s);
    // A preload still waiting for an address for the song that ended must
    // not add its child too: this run takes over.
    _preloader.invalidate();
    _hooks.preload();
}

void PlayerEvents::_onPlayerState(bool playing, ProcessingState processing)
{
    if (_released || _trackSwitch.isActive() || processing != ProcessingState::completed || !playing)
        return;
    const auto song = _state.currentSong();
    const std::optional<QString> id = song ? std::optional<QString>(song->id) : std::nullopt;
    if (id && id == _lastCompletedSongId) {
        qCInfo(lcPlayback).noquote() << u"[Playback] 이미 처리된 complete 무시 (song=%1)"_s.arg(*id);
        return;
    }
    _lastCompletedSongId = id;
    qCInfo(lcPlayback).noquote() << u"[Playback] 재생 큐 종료 (song=%1)"_s.arg(id.value_or(QString()));
    _reports.sendPlayLog(u"complete"_s);
    _hooks.queueEnded();
}

void PlayerEvents::_onPlaying(bool playing)
{
    // An event overtaken by a later play or pause of the engine's own (a
    // quick pause and resume) says nothing about the player any more.
    if (_released || playing != _player.playing())
        return;
    // When state and player agree, neither branch runs: a pause or play the engine has already
    // written into the state is not taken for one from outside.
    if (_state.isPlaying && !playing) {
        // The engine's own stop before it changes songs is no pause from
        // outside; it ends the heartbeats all the same.
        if (!_trackSwitch.isActive())
            qCInfo(lcPlayback) << "[Playback] 외부 일시정지 감지 (오디오 포커스 손실)";
        _hooks.stoppedPlaying();
    } else if (!_state.isPlaying && playing) {
        qCInfo(lcPlayback) << "[Playback] 외부 재생 재개 감지 (오디오 포커스 복구)";
        _hooks.resumedOutside();
    }
}

// The message is taken by value: the coroutine keeps its own copy, which stays valid across the
// waits after the signal's argument is gone.
QCoro::Task<> PlayerEvents::_onPlayerError(QString message)
{
    QPointer<PlayerEvents> self(this);
    qCWarning(lcPlayback).noquote() << u"[Audio] 오디오 에러: "_s + message;
    _reports.sendErrorLog(u"audio_error"_s, message);
    // Checked before the message, so an error met on first losing the network neither skips the
    // song nor restarts it. Once the state records the loss, the message decides.
    if (!_network.isOnline() && !_state.networkDisconnected) {
        _hooks.networkLost();
        co_return;
    }
    if (!message.contains(u"Source error"_s)) {
        _hooks.next();
        co_return;
    }
    qCInfo(lcPlayback) << "[Playback] Source error (URL 만료 추정) → 프리로드 정리 후 재생 재개";
    co_await _trackSwitch.stopPlayer();
    if (!self)
        co_return;
    co_await _player.clear();
    if (!self)
        co_return;
    // The recorded positions go after the player's list is emptied, so that startSong begins with
    // both sides empty.
    _preloader.clear();
    _hooks.startSong();
}
