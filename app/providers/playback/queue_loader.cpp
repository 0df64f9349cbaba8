/*
 * Fills the playback queue from the local cache or the server and leaves publishing, saving and
 * starting to the engine's hooks. restore() stops at a cached entry; with none, or when anything
 * in that path throws, it goes on to load(false), which does not start a song. load() first
 * gathers an answer or a failure, then acts on it only if the object still lives and the queue
 * epoch is the one it began with.
 */
#include "providers/playback/queue_loader.h"

#include "providers/playback/lyrics_fetcher.h"
#include "providers/playback/queue_cache.h"
#include "services/api/api_exception.h"
#include "services/music/music_service.h"
#include "utils/async.h"
#include "utils/log.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {
// The ApiException code that load() turns into the subscriptionExpired flag instead of an error
// message.
const QString subscriptionRequired = u"SUBSCRIPTION_REQUIRED"_s;
} // namespace

QueueLoader::QueueLoader(const PlaybackState &state, const quint64 &queueEpoch, const bool &signedIn,
                         MusicService &music, QueueCache &cache, LyricsFetcher &lyrics, Hooks hooks, QObject *parent)
    : QObject(parent)
    , _state(state)
    , _queueEpoch(queueEpoch)
    , _signedIn(signedIn)
    , _music(music)
    , _cache(cache)
    , _lyrics(lyrics)
    , _hooks(std::move(hooks))
{
}

QCoro::Task<> QueueLoader::restore()
{
    // The try also covers the hooks, so a throw while publishing or starting the cached queue
    // falls back to the server as well.
    try {
        if (const std::optional<QueueCache::Entry> cached = _cache.load()) {
            _hooks.publish([&](PlaybackState &next) {
                next.playlist = cached->songs;
                next.songIndex = cached->songIndex;
                next.errorMessage.reset();
                next.currentLumolistName = cached->listName;
            });
            qCInfo(lcPlayback).noquote()
                << u"[Playback] 로컬 캐시 복원: %1곡, index=%2"_s.arg(cached->songs.size()).arg(cached->songIndex);
            _hooks.startSong();
            co_return;
        }
    } catch (...) {
        qCWarning(lcPlayback).noquote() << u"[Playback] 로컬 캐시 복원 실패: "_s + describeCurrentException();
    }
    co_await load(false);
}

QCoro::Task<> QueueLoader::load(bool autoPlay)
{
    if (!_signedIn)
        co_return;
    QPointer<QueueLoader> self(this);
    // A copy, because _queueEpoch refers to the engine's live counter: if it goes from 4 to 5
    // during the request, 4 != 5 below drops the answer.
    const quint64 epoch = _queueEpoch;
    std::optional<PlaylistResponse> answer;
    QString failure;
    std::optional<QString> failureCode;
    // Failures are only stored here, so that the checks for a gone object and a stale queue come
    // before any report or message.
    try {
        answer = co_await _music.getPlaylist();
    } catch (const ApiException &error) {
        failure = error.toString();
        failureCode = error.code;
    } catch (...) {
        failure = describeCurrentException();
    }
    if (!self)
        co_return;
    if (epoch != _queueEpoch) {
        // The queue was emptied or replaced meanwhile: this answer is for a
        // queue that no longer exists.
        qCInfo(lcPlayback) << "[Playback] 지난 플레이리스트 응답 무시";
        co_return;
    }

    if (!answer) {
        qCWarning(lcPlayback).noquote() << u"[Playback] 플레이리스트 로드 실패: "_s + failure;
        _hooks.errorLog(u"playlist_load"_s, failure);
        // An error that is not an ApiException leaves failureCode empty, which equals no string,
        // so it takes the network message.
        if (failureCode == subscriptionRequired)
            _hooks.publish([](PlaybackState &next) {
                next.errorMessage.reset();
                next.subscriptionExpired = true;
            });
        else
            _hooks.publish([](PlaybackState &next) {
                next.errorMessage = u"플레이리스트를 불러올 수 없습니다. 네트워크를 확인해주세요."_s;
            });
        co_return;
    }
    // An empty answer sets only the message; the playlist already in the state and the saved queue
    // stay as they are.
    if (answer->songs.isEmpty()) {
        _hooks.publish([](PlaybackState &next) {
            next.errorMessage = u"재생할 곡이 아직 없습니다. 관리자에게 문의해주세요."_s;
        });
        co_return;
    }
    _hooks.publish([&](PlaybackState &next) {
        next.playlist = answer->songs;
        next.errorMessage.reset();
    });
    // The new queue's songs come without the lyrics asked for the old ones.
    _lyrics.forgetAll();
    _hooks.saveQueue();
    if (autoPlay)
        _hooks.startSong();
}
