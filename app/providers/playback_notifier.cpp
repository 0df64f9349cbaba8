#include "providers/playback_notifier.h"

#include "platform/audio_session.h"
#include "providers/playback/gapless_preloader.h"
#include "providers/playback/lyrics_fetcher.h"
#include "providers/playback/media_session_link.h"
#include "providers/playback/network_loss_mode.h"
#include "providers/playback/playback_watchdog.h"
#include "providers/playback/player_events.h"
#include "providers/playback/queue_cache.h"
#include "providers/playback/queue_editor.h"
#include "providers/playback/queue_loader.h"
#include "providers/playback/queue_navigator.h"
#include "providers/playback/server_reports.h"
#include "providers/playback/song_starter.h"
#include "providers/playback/track_switch.h"
#include "providers/playback_reporter.h"
#include "providers/playback_state_model.h"
#include "services/audio/lumo_audio_handler.h"
#include "services/music/music_service.h"
#include "utils/async.h"
#include "utils/clock.h"
#include "utils/log.h"

#include <algorithm>
#include <utility>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
QString processingName(ProcessingState state)
{
    switch (state) {
    case ProcessingState::idle:
        return u"idle"_s;
    case ProcessingState::loading:
        return u"loading"_s;
    case ProcessingState::buffering:
        return u"buffering"_s;
    case ProcessingState::ready:
        return u"ready"_s;
    case ProcessingState::completed:
        return u"completed"_s;
    }
    return {};
}

// The edit, then the playing flag down: the engine's own pauses and stops.
EditOf<PlaybackState> paused(const EditOf<PlaybackState> &change)
{
    return [change](PlaybackState &next) {
        if (change)
            change(next);
        next.isPlaying = false;
    };
}
} // namespace

PlaybackNotifier::PlaybackNotifier(PlaybackEnvironment environment, QObject *parent)
    : QObject(parent)
    , _player(environment.player)
    , _audioSession(environment.audioSession)
    , _reports(std::make_unique<ServerReports>(
          _state, _signedIn,
          std::make_unique<PlaybackReporter>(environment.music, environment.deviceApi, environment.tokens,
                                             environment.clock, environment.timings)))
    , _media(std::make_unique<MediaSessionLink>(
          environment.audioHandler, environment.player, _state,
          MediaSessionLink::Commands{
              .play =
                  [this] {
                      if (!_state.isPlaying)
                          fireAndLog(lcPlayback, togglePlay(), u"[Playback] 재생 실패 (무시): "_s);
                  },
              .pause =
                  [this] {
                      if (_state.isPlaying)
                          fireAndLog(lcPlayback, togglePlay(), u"[Playback] 일시정지 실패 (무시): "_s);
                  },
              .next = [this] { _nextSongWithoutWaiting(); },
              .previous = [this] { fireAndLog(lcPlayback, prevSong(), u"[Playback] 이전 곡 이동 실패 (무시): "_s); },
              .seek = [this](qint64 positionMs) { _seek(positionMs); },
              .dismiss = [this] { fireAndLog(lcPlayback, stopPlayback(), u"[Playback] 재생 정지 실패 (무시): "_s); },
          }))
    , _model(std::make_unique<PlaybackStateModel>())
    , _cache(std::make_unique<QueueCache>(environment.preferences))
    , _preloader(std::make_unique<GaplessPreloader>(_state, environment.music, environment.player, environment.clock,
                                                    environment.timings.preloadRefresh,
                                                    std::move(environment.prefetchImage)))
    , _network(std::make_unique<NetworkLossMode>(environment.connectivity, environment.clock,
                                                 environment.timings.networkRetryInterval))
    , _watchdog(std::make_unique<PlaybackWatchdog>(environment.clock, environment.timings.watchdogInterval,
                                                   environment.wakeLock))
    , _switch(std::make_unique<TrackSwitch>(environment.player))
    , _lyrics(std::make_unique<LyricsFetcher>(_state, environment.music,
                                              [this](const EditOf<PlaybackState> &edit) { _publish(edit); }))
    , _starter(std::make_unique<SongStarter>(
          _state, environment.music, environment.player, environment.clock, environment.timings, *_preloader, *_switch,
          *_network, std::move(environment.wifiOnly),
          SongStarter::Hooks{
              .publish = [this](const EditOf<PlaybackState> &edit) { _publish(edit); },
              .saveQueue = [this] { _cache->keep(_state.playlist, _state.songIndex, _state.currentLumolistName); },
              .writeQueue = [this] { _cache->writeKept(); },
              .playing = [this] { _onSongPlaying(); },
              .started = [this](bool heartbeats) { _onSongStarted(heartbeats); },
              .endedWithoutSong = [this](EditOf<PlaybackState> change) { _endStartWithoutSong(std::move(change)); },
              .errorLog = [this](const QString &type, const QString &message,
                                 int retryCount) { _reports->sendErrorLog(type, message, retryCount); },
              .skip = [this] { _nextSongWithoutWaiting(); },
          }))
    , _queue(std::make_unique<QueueEditor>(
          _state, _queueEpoch, environment.music, environment.audioHandler, *_preloader, *_switch, *_starter, *_lyrics,
          QueueEditor::Hooks{
              .publish = [this](const EditOf<PlaybackState> &edit) { _publish(edit); },
              .preloadAppended = [this] { _preloadAppended(); },
              .preload = [this] { _preloadWithoutWaiting(); },
              .startSong = [this] { _startSongWithoutWaiting(); },
          }))
    , _navigator(std::make_unique<QueueNavigator>(
          _state, *_starter, *_switch, *_queue,
          QueueNavigator::Hooks{
              .publish = [this](const EditOf<PlaybackState> &edit) { _publish(edit); },
              .startSong = [this] { _startSongWithoutWaiting(); },
          }))
    , _loader(std::make_unique<QueueLoader>(
          _state, _queueEpoch, _signedIn, environment.music, *_cache, *_lyrics,
          QueueLoader::Hooks{
              .publish = [this](const EditOf<PlaybackState> &edit) { _publish(edit); },
              .errorLog = [this](const QString &type,
                                 const QString &message) { _reports->sendErrorLog(type, message, 0, QString()); },
              .saveQueue = [this] { _savePlaylistToLocal(); },
              .startSong = [this] { _startSongWithoutWaiting(); },
          }))
    , _events(std::make_unique<PlayerEvents>(
          _state, _released, environment.player, *_switch, *_preloader, *_network, *_reports, *_media, *_queue,
          PlayerEvents::Hooks{
              .publish = [this](const EditOf<PlaybackState> &edit) { _publish(edit); },
              .preload = [this] { _preloadWithoutWaiting(); },
              .queueEnded = [this] { _navigator->queueEnded(); },
              .stoppedPlaying = [this] { _pauseAndStopHeartbeats({}, false); },
              .resumedOutside =
                  [this] {
                      _publish([](PlaybackState &next) { next.isPlaying = true; });
                      _startHeartbeats();
                  },
              .networkLost = [this] { _enterNetworkLossMode(); },
              .next = [this] { _nextSongWithoutWaiting(); },
              .startSong = [this] { _startSongWithoutWaiting(); },
          }))
{
    connect(_preloader.get(), &GaplessPreloader::refreshDue, this, [this] {
        if (_state.isPlaying)
            fireAndLog(lcPlayback, _preloader->refresh(), u"[Playback] 프리로드 갱신 실패 (무시): "_s);
    });
    connect(_watchdog.get(), &PlaybackWatchdog::tick, this, &PlaybackNotifier::_onWatchdogTick);

    _model->update(_state);
    _subscribe();
}

PlaybackNotifier::~PlaybackNotifier()
{
    _watchdog->cancel();
    _reports->cancelHeartbeat();
    _preloader->stopRefresh();
    _network->stopRetrying();
    _media->detach();
    qCInfo(lcPlayback) << "[Playback] PlaybackNotifier 정리됨";
}

// --- state ---------------------------------------------------------------

void PlaybackNotifier::_publish(const EditOf<PlaybackState> &edit)
{
    _setState(with(_state, edit));
}

void PlaybackNotifier::_setState(const PlaybackState &state)
{
    const bool wasPlaying = _state.isPlaying;
    PlaybackState next = state;
    next.dropLyricsErrorOfAnotherSong(_state);
    _state = std::move(next);
    _model->update(_state);
    Q_EMIT stateChanged();
    if (wasPlaying != _state.isPlaying)
        Q_EMIT playingChanged(_state.isPlaying);
}

void PlaybackNotifier::_startSongWithoutWaiting()
{
    fireAndLog(lcPlayback, _starter->start(), u"[Playback] 곡 시작 실패 (무시): "_s);
}

void PlaybackNotifier::_nextSongWithoutWaiting()
{
    fireAndLog(lcPlayback, nextSong(), u"[Playback] 다음 곡 이동 실패 (무시): "_s);
}

// --- wiring --------------------------------------------------------------

void PlaybackNotifier::_subscribe()
{
    if (_audioSession)
        connect(_audioSession, &AudioSession::becomingNoisy, this, &PlaybackNotifier::_onBecomingNoisy);
    // Released for the application's end: the network's return must not
    // bring the music back.
    connect(_network.get(), &NetworkLossMode::offline, this, [this] {
        if (!_released && _state.isPlaying && !_state.networkDisconnected)
            _enterNetworkLossMode();
    });
    connect(_network.get(), &NetworkLossMode::online, this, [this] {
        if (!_released)
            _onlineAgain();
    });
}

// --- the queue cache ------------------------------------------------------------

void PlaybackNotifier::_savePlaylistToLocal()
{
    _cache->save(_state.playlist, _state.songIndex, _state.currentLumolistName);
}

// --- the song start ---------------------------------------------------------

void PlaybackNotifier::_onSongPlaying()
{
    // Something plays again after a release (the application stayed after
    // all): its events are followed again. The release's own stop was
    // delivered long before this load.
    _released = false;
    // A new start may end like the last one did (repeat one, a one-song
    // queue): its end must count again.
    _events->forgetCompletedSong();
}

void PlaybackNotifier::_onSongStarted(bool heartbeats)
{
    if (heartbeats)
        _startHeartbeats();
    _reports->sendPlayLog(u"play"_s);
    if (const auto current = _state.currentSong())
        _media->updateSong(*current);
    _reports->flushErrorLogQueueWithoutWaiting();
    fireAndLog(lcPlayback, _queue->extendWithSimilar(), u"[Playback] 유사곡 추가 실패 (무시): "_s);
    _preloadWithoutWaiting();
}

// --- controls ---------------------------------------------------------------

QCoro::Task<> PlaybackNotifier::togglePlay()
{
    if (_state.isLoadingStream)
        co_return;
    QPointer<PlaybackNotifier> self(this);
    if (!_state.isPlaying) {
        const bool allowed = co_await _starter->wifiAllows();
        if (!self || !allowed)
            co_return;
        const ProcessingState processing = _player.processingState();
        if (processing == ProcessingState::idle || processing == ProcessingState::completed) {
            // The heartbeats and the wake lock wait for the song to start:
            // an empty queue or a song that never streams plays nothing.
            _starter->heartbeatsAtNextStart();
            _startSongWithoutWaiting();
            co_return;
        }
        _player.play();
        qCInfo(lcPlayback) << "[Playback] 재생 재개";
        _publish([](PlaybackState &next) { next.isPlaying = true; });
        _startHeartbeats();
        co_return;
    }
    qCInfo(lcPlayback) << "[Playback] 재생 일시정지";
    _pauseAndStopHeartbeats({}, true);
}

void PlaybackNotifier::pause()
{
    if (!_state.isPlaying)
        return;
    qCInfo(lcPlayback) << "[Playback] 재생 일시정지 (외부 호출)";
    _pauseAndStopHeartbeats({}, true);
}

QCoro::Task<> PlaybackNotifier::startAutoPlay()
{
    if (_state.isPlaying || _state.isLoadingStream)
        co_return;
    QPointer<PlaybackNotifier> self(this);
    const bool allowed = co_await _starter->wifiAllows();
    if (!self || !allowed)
        co_return;
    if (_state.playlist.isEmpty())
        co_await _loader->load(true);
    else
        _startSongWithoutWaiting();
}

QCoro::Task<> PlaybackNotifier::nextSong()
{
    return _navigator->next();
}

QCoro::Task<> PlaybackNotifier::prevSong()
{
    return _navigator->previous();
}

void PlaybackNotifier::toggleShuffle()
{
    _publish([](PlaybackState &next) { next.shuffleMode = !next.shuffleMode; });
}

void PlaybackNotifier::toggleRepeat()
{
    PlayRepeatMode next = PlayRepeatMode::none;
    switch (_state.repeatMode) {
    case PlayRepeatMode::none:
        next = PlayRepeatMode::all;
        break;
    case PlayRepeatMode::all:
        next = PlayRepeatMode::one;
        break;
    case PlayRepeatMode::one:
        next = PlayRepeatMode::none;
        break;
    }
    _publish([&](PlaybackState &state) { state.repeatMode = next; });
}

void PlaybackNotifier::setProgress(double percent)
{
    const qint64 length = _player.durationMs().value_or(0);
    if (length > 0)
        _seek(std::llround(percent / 100.0 * double(length)));
}

void PlaybackNotifier::_seek(qint64 positionMs)
{
    _player.seek(positionMs);
    // The desktop's now-playing position counts on from the last one it was
    // told; without this it would go on from before the jump.
    _media->updatePlaying(_state.isPlaying);
}

void PlaybackNotifier::clearError()
{
    _publish([](PlaybackState &next) { next.errorMessage.reset(); });
}

QCoro::Task<> PlaybackNotifier::stopPlayback()
{
    QPointer<PlaybackNotifier> self(this);
    // Both reports leave before the wait, so that a sign-out that follows
    // can wait for their answers while its session still holds. The pause
    // is the engine's own and published first: the player's stop that
    // follows is no pause from outside.
    _reports->sendPlayLog(u"stop"_s);
    _pauseAndStopHeartbeats({}, false);
    // Whatever is still on its way (a song start, the server queue, similar
    // songs) belongs to the queue that is being emptied.
    _starter->overtake();
    ++_queueEpoch;
    _preloader->invalidate();
    ++_stops;
    std::exception_ptr failure;
    try {
        co_await _player.stop();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    --_stops;
    if (failure)
        std::rethrow_exception(failure);
    // What began during the stop (a network return, a retry tick) belongs
    // to the emptied queue too.
    _starter->invalidate();
    ++_queueEpoch;
    _preloader->invalidate();
    _watchdog->stop();
    // A heartbeat that a play during the stop started ends with it.
    if (_reports->isHeartbeatRunning())
        _reports->stopHeartbeat();
    _preloader->stopRefresh();
    // Nothing is left to replay when the network comes back.
    _network->stopRetrying();
    _lyrics->forgetAll();
    _setState(PlaybackState{});
    _media->showStopped();
}

QCoro::Task<> PlaybackNotifier::stopBeforeSignOut()
{
    if (_stops == 0 && !_released && (_state.currentSong() || _reports->isHeartbeatRunning()))
        fireAndLog(lcPlayback, stopPlayback(), u"[Playback] 로그아웃 전 재생 정지 실패 (무시): "_s);
    co_await _reports->whenSent();
}

QCoro::Task<> PlaybackNotifier::stopAndRelease()
{
    QPointer<PlaybackNotifier> self(this);
    // The application is about to end: the player's stop is not a pause
    // to report, and nothing preloads any more.
    _released = true;
    // A start still on its way would play after the release, and its
    // success follows the player again.
    _starter->overtake();
    _preloader->invalidate();
    _watchdog->cancel();
    _reports->cancelHeartbeat();
    _preloader->stopRefresh();
    _network->stopRetrying();
    co_await _player.stop();
    if (!self)
        co_return;
    co_await _media->stop();
    if (!self)
        co_return;
    _watchdog->releaseWakeLock();
}

void PlaybackNotifier::setSignedIn(bool signedIn)
{
    if (signedIn == _signedIn)
        return;
    _signedIn = signedIn;
    if (signedIn) {
        qCInfo(lcPlayback) << "[Playback] 로그인됨 → 재생 목록 복원";
        fireAndLog(lcPlayback, _loader->restore(), u"[Playback] 재생 목록 복원 실패 (무시): "_s);
        return;
    }
    qCInfo(lcPlayback) << "[Playback] 로그아웃됨 → 재생 정지";
    // The tokens are gone: a last heartbeat or a stop log would only be
    // refused, and a refusal without a refresh token ends a session.
    _reports->cancelHeartbeat();
    fireAndLog(lcPlayback, stopPlayback(), u"[Playback] 재생 정지 실패 (무시): "_s);
}

void PlaybackNotifier::forgetCachedQueue()
{
    _cache->clear();
}

QCoro::Task<> PlaybackNotifier::retrySubscriptionCheck()
{
    _publish([](PlaybackState &next) { next.subscriptionExpired = false; });
    co_await _loader->load(true);
}

// --- queue edits ------------------------------------------------------------

QCoro::Task<> PlaybackNotifier::replacePlaylistAndPlay(QList<Song> songs, std::optional<QString> listName)
{
    if (songs.isEmpty())
        co_return;
    QPointer<PlaybackNotifier> self(this);
    _starter->overtake();
    // A server queue still on its way must not overwrite the chosen list.
    ++_queueEpoch;
    {
        TrackSwitch::Scope switching(*_switch);
        co_await _player.stop();
        if (!self)
            co_return;
        co_await _player.clear();
        if (!self)
            co_return;
        _preloader->clear();
    }
    // The chosen list's songs come without the lyrics asked for the old ones.
    _lyrics->forgetAll();
    _publish([&](PlaybackState &next) {
        next.playlist = songs;
        next.songIndex = 0;
        next.progress = 0.0;
        next.playedSeconds = 0;
        next.currentLumolistName = listName;
    });
    _savePlaylistToLocal();
    _startSongWithoutWaiting();
}

void PlaybackNotifier::addSongsToPlaylist(const QList<Song> &songs)
{
    _queue->add(songs);
}

QCoro::Task<> PlaybackNotifier::playSong(int index)
{
    return _navigator->play(index);
}

void PlaybackNotifier::removeSongById(const QString &songId)
{
    _queue->removeById(songId);
}

QCoro::Task<> PlaybackNotifier::removeSongFromPlaylist(int index)
{
    return _queue->remove(index);
}

QCoro::Task<> PlaybackNotifier::fetchLyrics()
{
    return _lyrics->fetch();
}

void PlaybackNotifier::likeSong()
{
    _reports->sendPlayLog(u"like"_s);
}

void PlaybackNotifier::dislikeSong()
{
    _reports->sendPlayLog(u"dislike"_s);
}

// --- preloading ----------------------------------------------------------------

void PlaybackNotifier::_preloadAppended()
{
    // Songs that land right behind the last child continue the player's
    // list at once; waiting for the next song's start would let the list
    // end first, and the next song would start afresh after a gap.
    if (!_released && !_preloader->isEmpty())
        _preloadWithoutWaiting();
}

void PlaybackNotifier::_preloadWithoutWaiting()
{
    fireAndLog(lcPlayback, _preloader->fill(), u"[Playback] 프리로드 실패 (무시): "_s);
}

// --- the audio output, the network, the watchdog ------------------------------------

void PlaybackNotifier::_onBecomingNoisy()
{
    if (!_state.isPlaying)
        return;
    qCInfo(lcPlayback) << "[Playback] 오디오 출력 장치 변경 (becomingNoisy) → 일시정지";
    _pauseAndStopHeartbeats({}, true);
}

void PlaybackNotifier::_enterNetworkLossMode()
{
    qCWarning(lcPlayback) << "[Playback] 네트워크 끊김 → 재생 일시정지, 1분마다 재시도";
    _pauseAndStopHeartbeats([](PlaybackState &next) { next.networkDisconnected = true; }, true);
    _network->startRetrying();
}

// Online: nothing is left to retry, and a loss mode still on ends.
void PlaybackNotifier::_onlineAgain()
{
    _network->stopRetrying();
    if (_state.networkDisconnected)
        _leaveNetworkLossMode();
}

void PlaybackNotifier::_leaveNetworkLossMode()
{
    qCInfo(lcPlayback) << "[Playback] 네트워크 복구 → 재생 재개";
    _publish([](PlaybackState &next) { next.networkDisconnected = false; });
    _starter->resetFailures();
    _startSongWithoutWaiting();
}

void PlaybackNotifier::_onWatchdogTick()
{
    const auto song = _state.currentSong();
    if (!_state.isPlaying || !song)
        return;
    const ProcessingState processing = _player.processingState();
    if (!_state.isLoadingStream && (processing == ProcessingState::completed || processing == ProcessingState::idle)) {
        qCWarning(lcPlayback).noquote()
            << u"[Heartbeat] 재생 상태 불일치 감지 (state=playing, player=%1) → 다음 곡 복구"_s.arg(processingName(processing));
        const int length = int(_state.playlist.size());
        _publish([&](PlaybackState &next) {
            next.songIndex = (_state.songIndex + 1) % length;
            next.progress = 0.0;
            next.playedSeconds = 0;
        });
        _startSongWithoutWaiting();
        return;
    }
    qCInfo(lcPlayback).noquote() << u"[Heartbeat] song=%1 played=%2s"_s.arg(song->id).arg(_state.playedSeconds);
}

// --- heartbeats -------------------------------------------------------------------

void PlaybackNotifier::_startHeartbeats()
{
    _watchdog->start();
    _reports->startHeartbeat();
    _media->updatePlaying(true);
}

void PlaybackNotifier::_pauseAndStopHeartbeats(const EditOf<PlaybackState> &change, bool pausePlayer)
{
    if (pausePlayer)
        _player.pause();
    _publish(paused(change));
    _watchdog->stop();
    _reports->stopHeartbeat();
    _media->updatePlaying(false);
}

void PlaybackNotifier::_endStartWithoutSong(const EditOf<PlaybackState> &change)
{
    // The watchdog runs exactly while the heartbeats do.
    if (_watchdog->isRunning()) {
        _pauseAndStopHeartbeats(change, false);
        return;
    }
    const PlaybackState next = with(_state, paused(change));
    if (next != _state)
        _setState(next);
}
