/*
 * Takes the current song from its stream address to playing, with retries, skips and a back-off
 * when that fails. Each start takes a new serial and compares it after its waits; a mismatch means
 * a later start or move has taken over, and the older one leaves the state alone. Failures below
 * the attempt limit come back to start() through _retryAfterDelay(); a song out of attempts is
 * skipped, or waits in _backOffAndRetry() once enough songs have failed in a row.
 */
#include "providers/playback/song_starter.h"

#include "platform/audio_player.h"
#include "providers/playback/gapless_preloader.h"
#include "providers/playback/network_loss_mode.h"
#include "providers/playback/track_switch.h"
#include "services/music/music_service.h"
#include "utils/async.h"
#include "utils/clock.h"
#include "utils/format_error.h"
#include "utils/log.h"

#include <QPointer>
#include <QScopeGuard>

#include <utility>

using namespace Qt::StringLiterals;

SongStarter::SongStarter(const PlaybackState &state, MusicService &music, AudioPlayer &player, Clock &clock,
                         const Timings &timings, GaplessPreloader &preloader, TrackSwitch &trackSwitch,
                         NetworkLossMode &network, std::function<bool()> wifiOnly, Hooks hooks, QObject *parent)
    : QObject(parent)
    , _state(state)
    , _music(music)
    , _player(player)
    , _clock(clock)
    , _timings(timings)
    , _preloader(preloader)
    , _trackSwitch(trackSwitch)
    , _network(network)
    , _wifiOnly(std::move(wifiOnly))
    , _hooks(std::move(hooks))
{
}

void SongStarter::overtake()
{
    ++_serial;
    // A user's play that was waiting for its song is given up with the start, so a later start
    // must not begin heartbeats on its behalf.
    _heartbeatsAtNextStart = false;
    if (_state.isLoadingStream)
        _hooks.publish([](PlaybackState &next) { next.isLoadingStream = false; });
}

QCoro::Task<bool> SongStarter::wifiAllows()
{
    // An unset function counts as the setting being off.
    if (!_wifiOnly || !_wifiOnly())
        co_return true;
    if (_network.kinds().contains(ConnectionKind::wifi))
        co_return true;
    _hooks.publish([](PlaybackState &next) {
        next.errorMessage = u"Wi-Fi 전용 모드입니다. Wi-Fi에 연결해주세요."_s;
    });
    co_return false;
}

void SongStarter::_endWithoutSong(EditOf<PlaybackState> change)
{
    _heartbeatsAtNextStart = false;
    _hooks.endedWithoutSong(std::move(change));
}

QCoro::Task<> SongStarter::start(int retryCount)
{
    QPointer<SongStarter> self(this);
    const std::optional<Song> song = _state.currentSong();
    if (!song) {
        _endWithoutSong();
        co_return;
    }
    // Makes older starts stale: if one waits with serial 7 and this one takes 8, the older finds 7
    // != 8 when it resumes and returns.
    const quint64 serial = ++_serial;
    _hooks.saveQueue();
    // Written after the song has gone to the player (or the start ended):
    // the disk must not hold up the stream address and the load.
    const auto written = qScopeGuard([this, self] {
        // The coroutine can outlive the starter, and this runs on every way out, so the members
        // are used only while it still exists.
        if (self)
            _hooks.writeQueue();
    });

    const bool allowed = co_await wifiAllows();
    if (!self || serial != _serial)
        co_return;
    if (!allowed) {
        // This start overtook any still waiting for its address, which will
        // leave without a word: its loading flag ends here.
        if (_state.isLoadingStream)
            _hooks.publish([](PlaybackState &next) { next.isLoadingStream = false; });
        _endWithoutSong();
        co_return;
    }
    _hooks.publish([](PlaybackState &next) {
        next.isLoadingStream = true;
        next.errorMessage.reset();
    });

    QString failure;
    bool failed = false;
    try {
        const StreamUrlResponse stream = co_await _music.getStreamUrl(song->id);
        if (!self || serial != _serial)
            co_return;
        // An address without a scheme can still be a valid relative QUrl, hence the second test.
        // The FormatError lands in the catch below and uses up an attempt like a failed request.
        const QUrl url(stream.streamUrl, QUrl::StrictMode);
        if (!url.isValid() || url.scheme().isEmpty())
            throw FormatError(u"the stream address does not parse"_s);

        _preloader.restart(_state.songIndex);
        TrackSwitch::Scope switching(_trackSwitch);
        QList<QUrl> children;
        children.append(url);
        co_await _player.setSources(children);
        if (!self || serial != _serial)
            co_return;
        switching.release();

        _hooks.playing();
        _player.play();
        _consecutiveFailures = 0;
        _hooks.publish([](PlaybackState &next) {
            next.isPlaying = true;
            next.isLoadingStream = false;
        });
        qCInfo(lcPlayback).noquote() << u"[Playback] 재생 시작: "_s + song->title;
    } catch (...) {
        // C++ allows no co_await inside a catch handler, so the failure is carried out of it and
        // the retry wait happens below.
        failed = true;
        failure = describeCurrentException();
    }

    if (!failed) {
        // The exchange hands the heartbeat request over once and clears it. Until then it survives
        // the retries, since only a success, overtake() or _endWithoutSong() resets it.
        _hooks.started(std::exchange(_heartbeatsAtNextStart, false));
        co_return;
    }

    qCWarning(lcPlayback).noquote()
        << u"[Audio] 스트림 로드 실패: song=%1 retry=%2/%3"_s.arg(song->id).arg(retryCount + 1).arg(streamAttempts);
    if (!self || serial != _serial) {
        // Overtaken by a newer start or a stop: the song the user chose since
        // must not be skipped for this one.
        co_return;
    }
    // retryCount starts at 0, so with three attempts the values 0 and 1 lead to another try, while
    // 2 gives 3 < 3 and the song has failed.
    if (retryCount + 1 < streamAttempts) {
        _hooks.publish([](PlaybackState &next) { next.isLoadingStream = false; });
        // Written before the wait, because the scope guard runs only when this coroutine ends,
        // after the delay and the nested start.
        _hooks.writeQueue();
        co_await _retryAfterDelay(serial, song->id, retryCount + 1);
        co_return;
    }

    // Counts songs, not attempts: it grows once a song has used them all, and a song that plays
    // sets it back to zero.
    ++_consecutiveFailures;
    _hooks.errorLog(u"stream_load"_s, failure, streamAttempts);
    _endWithoutSong([](PlaybackState &next) {
        next.isLoadingStream = false;
        next.errorMessage.reset();
    });
    // With a limit of five, the first four failed songs in a row are skipped and the fifth goes to
    // the back-off.
    if (_consecutiveFailures < _timings.streamFailuresBeforeBackoff) {
        _hooks.skip();
        co_return;
    }
    _hooks.writeQueue();
    co_await _backOffAndRetry(serial, song->id);
}

// The id is taken by value so that the coroutine holds its own copy across the sleep.
QCoro::Task<> SongStarter::_retryAfterDelay(quint64 serial, QString songId, int retryCount)
{
    QPointer<SongStarter> self(this);
    co_await _clock.sleep(_timings.streamRetryDelay);
    if (!self || serial != _serial)
        co_return;
    // The serial shows only starts and moves; comparing the id also catches a queue edited so that
    // another song is now current.
    const auto current = _state.currentSong();
    if (!current || current->id != songId)
        co_return;
    co_await start(retryCount);
}

QCoro::Task<> SongStarter::_backOffAndRetry(quint64 serial, QString songId)
{
    QPointer<SongStarter> self(this);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(_timings.streamFailureBackoff).count();
    qCWarning(lcPlayback).noquote()
        << u"[Audio] 연속 실패 백오프: %1회, %2초 대기"_s.arg(_consecutiveFailures).arg(seconds);
    co_await _clock.sleep(_timings.streamFailureBackoff);
    if (!self)
        co_return;
    // Only the failed song, and only when nothing else started meanwhile.
    const auto current = _state.currentSong();
    if (serial != _serial || _state.isPlaying || _state.isLoadingStream || !current || current->id != songId) {
        qCInfo(lcPlayback) << "[Playback] 백오프 후 재시도 생략: 다른 곡이 재생 중";
        co_return;
    }
    // The song gets a full set of attempts and the count begins anew: should it fail again, the
    // count is 1 and, under a limit of five, it is skipped instead of waiting once more.
    _consecutiveFailures = 0;
    co_await start(0);
}
