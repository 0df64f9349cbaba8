/*
 * Adds, removes and trims songs of the play queue, and extends it with similar songs when it runs
 * out. Edits publish a changed playlist with a matching song index, drop the lyrics records of
 * songs that left, and ask the engine to preload or start a song where needed. Removing the
 * current song and fetching similar ones wait in between, so both read the state again afterwards
 * and give up when the queue has moved on.
 */
#include "providers/playback/queue_editor.h"

#include "providers/playback/gapless_preloader.h"
#include "providers/playback/lyrics_fetcher.h"
#include "providers/playback/song_starter.h"
#include "providers/playback/track_switch.h"
#include "services/audio/lumo_audio_handler.h"
#include "services/music/music_service.h"
#include "utils/async.h"
#include "utils/log.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

QueueEditor::QueueEditor(const PlaybackState &state, const quint64 &queueEpoch, MusicService &music,
                         LumoAudioHandler &audioHandler, GaplessPreloader &preloader, TrackSwitch &trackSwitch,
                         SongStarter &starter, LyricsFetcher &lyrics, Hooks hooks, QObject *parent)
    : QObject(parent)
    , _state(state)
    , _queueEpoch(queueEpoch)
    , _music(music)
    , _audioHandler(audioHandler)
    , _preloader(preloader)
    , _trackSwitch(trackSwitch)
    , _starter(starter)
    , _lyrics(lyrics)
    , _hooks(std::move(hooks))
{
}

QSet<QString> QueueEditor::queuedIds(const PlaybackState &state)
{
    QSet<QString> ids;
    for (const Song &song : state.playlist)
        ids.insert(song.id);
    return ids;
}

void QueueEditor::_forgetLyricsOfUnqueuedSongs()
{
    // Reads the published state, so it must be called after the edit is published; before that the
    // removed song would still count as queued.
    _lyrics.keepOnly(queuedIds(_state));
}

void QueueEditor::add(const QList<Song> &songs)
{
    const QSet<QString> queued = queuedIds(_state);
    QList<Song> playlist = _state.playlist;
    bool added = false;
    for (const Song &song : songs) {
        if (queued.contains(song.id))
            continue;
        playlist.append(song);
        added = true;
    }
    // When every song is queued already, nothing is published and no preload is asked for.
    if (added) {
        _hooks.publish([&](PlaybackState &next) { next.playlist = playlist; });
        _hooks.preloadAppended();
    }
}

void QueueEditor::removeById(const QString &songId)
{
    for (int i = 0; i < _state.playlist.size(); ++i) {
        if (_state.playlist.at(i).id == songId) {
            // Only the first match is removed; the loop ends here because the removal changes the
            // playlist it walks over.
            fireAndLog(lcPlayback, remove(i), u"[Playback] 곡 삭제 실패 (무시): "_s);
            return;
        }
    }
}

QCoro::Task<> QueueEditor::remove(int index)
{
    const int length = int(_state.playlist.size());
    if (index < 0 || index >= length)
        co_return;
    QPointer<QueueEditor> self(this);
    const int current = _state.songIndex;

    if (index != current) {
        // The children preloaded behind the current one were recorded with
        // the positions of the old queue: drop them, move the current
        // child's position with the queue, and preload anew.
        const bool preloaded = !_preloader.isEmpty();
        if (preloaded) {
            _preloader.dropAfterCurrent();
            _preloader.songRemoved(index);
        }
        QList<Song> playlist = _state.playlist;
        playlist.removeAt(index);
        // The current song must stay the same one while the queue shifts. With index 3 playing,
        // removing index 1 moves it to index 2; removing index 4 leaves it at 3.
        if (index < current)
            _hooks.publish([&](PlaybackState &next) {
                next.playlist = playlist;
                next.songIndex = current - 1;
            });
        else
            _hooks.publish([&](PlaybackState &next) { next.playlist = playlist; });
        _forgetLyricsOfUnqueuedSongs();
        if (preloaded)
            _hooks.preload();
        co_return;
    }

    // Other edits run during the stop and may move the queue under the
    // index: the song is found again as the current one by its id.
    const QString removedId = _state.playlist.at(index).id;
    _starter.overtake();
    co_await _trackSwitch.stopPlayer();
    if (!self)
        co_return;
    const std::optional<Song> now = _state.currentSong();
    if (!now || now->id != removedId) {
        // Another edit moved on to another song (and started it), or the
        // queue was replaced.
        co_return;
    }
    QList<Song> playlist = _state.playlist;
    playlist.removeAt(_state.songIndex);
    // With no song left nothing can be started, so the media session is stopped and position and
    // index return to zero.
    if (playlist.isEmpty()) {
        fireAndLog(lcPlayback, _audioHandler.stop(), u"[Playback] 미디어 세션 정지 실패 (무시): "_s);
        _hooks.publish([&](PlaybackState &next) {
            next.isPlaying = false;
            next.playlist = playlist;
            next.songIndex = 0;
            next.progress = 0.0;
            next.playedSeconds = 0;
        });
        _forgetLyricsOfUnqueuedSongs();
        co_return;
    }
    // The following song takes over the same index; only after removing the last one does it step
    // back. Of four songs, removing index 1 keeps 1, removing index 3 gives min(3, 2) = 2.
    const int songIndex = std::min(_state.songIndex, int(playlist.size()) - 1);
    _hooks.publish([&](PlaybackState &next) {
        next.playlist = playlist;
        next.songIndex = songIndex;
        next.progress = 0.0;
        next.playedSeconds = 0;
    });
    _forgetLyricsOfUnqueuedSongs();
    _hooks.startSong();
}

void QueueEditor::trimPlayed()
{
    if (_state.songIndex < trimAtIndex)
        return;
    // The current song lands at index keptBeforeCurrent: if that were 10, a songIndex of 50 would
    // drop the first 40 songs and become 10. trimAtIndex must not be smaller than
    // keptBeforeCurrent, or firstKept could be negative.
    const int firstKept = _state.songIndex - keptBeforeCurrent;
    _hooks.publish([&](PlaybackState &next) {
        next.playlist = _state.playlist.mid(firstKept);
        next.songIndex = keptBeforeCurrent;
    });
    _forgetLyricsOfUnqueuedSongs();
}

QCoro::Task<> QueueEditor::extendWithSimilar()
{
    if (_isFetchingSimilar || _state.repeatMode != PlayRepeatMode::none || _state.remainingSongs() >= 1
        || _state.playlist.size() >= maxQueueLength)
        co_return;
    QPointer<QueueEditor> self(this);
    // Set before the wait, so that a second call during it returns at once; it is reset below
    // after success and failure alike, or no later call would fetch again.
    _isFetchingSimilar = true;
    const quint64 epoch = _queueEpoch;
    QStringList ids;
    for (const Song &song : _state.playlist)
        ids.append(song.id);
    std::optional<QString> currentId;
    if (const auto current = _state.currentSong())
        currentId = current->id;

    try {
        const PlaylistResponse answer = co_await _music.getPlaylistNext(ids, currentId);
        if (!self)
            co_return;
        if (epoch == _queueEpoch) {
            // Ids and playlist are read anew, since songs may have been added or removed during
            // the wait. With room for three and five new songs in the answer, the first three are
            // appended.
            const QSet<QString> queued = queuedIds(_state);
            QList<Song> playlist = _state.playlist;
            const int room = maxQueueLength - int(playlist.size());
            int added = 0;
            for (const Song &song : answer.songs) {
                if (added >= room)
                    break;
                if (queued.contains(song.id))
                    continue;
                playlist.append(song);
                ++added;
            }
            if (added > 0) {
                qCInfo(lcPlayback).noquote() << u"[Playback] 유사곡 %1곡 추가"_s.arg(added);
                _hooks.publish([&](PlaybackState &next) { next.playlist = playlist; });
                _hooks.preloadAppended();
            }
        }
    } catch (...) {
        if (self)
            qCInfo(lcPlayback).noquote() << u"[Playback] 유사곡 로드 실패 (무시): "_s + describeCurrentException();
    }
    if (self)
        _isFetchingSimilar = false;
}
