/*
 * Loads the lyrics of the current song from the music service and writes them into that song's
 * queue entry. A fetch publishes the loading flag, waits for the song detail, then compares the
 * current song with the one it asked for, because the queue can change during the wait. The set of
 * fetched ids is filled only after an answer for the song still current, so a failed or overtaken
 * fetch can be tried again.
 */
#include "providers/playback/lyrics_fetcher.h"

#include "services/music/music_service.h"
#include "utils/async.h"
#include "utils/log.h"

#include <QPointer>

using namespace Qt::StringLiterals;

LyricsFetcher::LyricsFetcher(const PlaybackState &state, MusicService &music, Publish publish, QObject *parent)
    : QObject(parent)
    , _state(state)
    , _music(music)
    , _publish(std::move(publish))
{
}

QCoro::Task<> LyricsFetcher::fetch()
{
    const std::optional<Song> song = _state.currentSong();
    if (!song || song->lyrics || _fetchedIds.contains(song->id) || song->hasLyrics == false)
        co_return;
    QPointer<LyricsFetcher> self(this);
    _publish([](PlaybackState &next) {
        next.isLoadingLyrics = true;
        next.lyricsError.reset();
    });

    std::optional<Song> detail;
    try {
        detail = co_await _music.getSongDetail(song->id);
    } catch (...) {
        if (self)
            qCInfo(lcPlayback).noquote() << u"[Playback] 가사 로드 실패: "_s + describeCurrentException();
    }
    if (!self)
        co_return;
    const auto current = _state.currentSong();
    const bool stillCurrent = current && current->id == song->id;
    if (!detail) {
        // A failure for a song no longer current is not the current song's.
        if (stillCurrent)
            _publish([](PlaybackState &next) {
                next.isLoadingLyrics = false;
                next.lyricsError = u"가사를 불러올 수 없습니다."_s;
            });
        else
            _publish([](PlaybackState &next) { next.isLoadingLyrics = false; });
        co_return;
    }
    if (!stillCurrent) {
        // Nothing is stored: back on the song, they are asked for again.
        _publish([](PlaybackState &next) { next.isLoadingLyrics = false; });
        co_return;
    }
    // Recorded even when the detail carries no lyrics, so that such a song is not asked for on
    // every fetch.
    _fetchedIds.insert(song->id);
    const std::optional<QString> lyrics = detail->lyrics;
    _publish([&](PlaybackState &next) {
        next.playlist[next.songIndex] = with(*song, [&](Song &fetched) { fetched.lyrics = lyrics; });
        next.isLoadingLyrics = false;
    });
}
