#include "providers/playback/gapless_preloader.h"

#include "platform/audio_player.h"
#include "providers/playback/queue_editor.h"
#include "services/music/music_service.h"
#include "utils/clock.h"
#include "utils/log.h"

#include <QPointer>

#include <algorithm>

GaplessPreloader::GaplessPreloader(const PlaybackState &state, MusicService &music, AudioPlayer &player,
                                   Clock &clock, std::chrono::milliseconds refreshAfter,
                                   std::function<void(const QUrl &)> prefetchImage, QObject *parent)
    : QObject(parent)
    , _state(state)
    , _music(music)
    , _player(player)
    , _refreshAfter(refreshAfter)
    , _prefetchImage(std::move(prefetchImage))
    , _refreshTimer(clock.createTimer(Clock::Repeat::once))
{
    connect(_refreshTimer.get(), &Timer::timeout, this, &GaplessPreloader::refreshDue);
}

GaplessPreloader::~GaplessPreloader()
{
    _refreshTimer->stop();
}

void GaplessPreloader::restart(int position)
{
    ++_generation;
    _queuedIndices = {position};
}

std::optional<int> GaplessPreloader::positionOfChild(int child) const
{
    if (child < 0 || child >= _queuedIndices.size())
        return std::nullopt;
    return _queuedIndices.at(child);
}

void GaplessPreloader::dropAfterCurrent()
{
    // A preload still on its way would add its child behind the cut.
    ++_generation;
    const int current = _player.currentIndex().value_or(0);
    while (_player.sources().size() > current + 1) {
        _player.removeSource(int(_player.sources().size()) - 1);
        if (_queuedIndices.size() > current + 1)
            _queuedIndices.removeLast();
    }
}

void GaplessPreloader::songRemoved(int position)
{
    for (int &queued : _queuedIndices) {
        if (queued > position)
            --queued;
    }
}

bool GaplessPreloader::_wrapsAround() const
{
    // A full queue without repeat goes on from its first song after its last
    // (no similar songs are added to it): the first songs follow the last
    // child without a gap.
    return _state.repeatMode == PlayRepeatMode::none && _state.playlist.size() >= QueueEditor::maxQueueLength;
}

bool GaplessPreloader::_queuedAhead(int position) const
{
    // After a wrap a position plays again: only the children from the
    // current one on count.
    const int current = std::max(0, _player.currentIndex().value_or(0));
    for (qsizetype child = current; child < _queuedIndices.size(); ++child) {
        if (_queuedIndices.at(child) == position)
            return true;
    }
    return false;
}

QCoro::Task<> GaplessPreloader::fill()
{
    if (_state.playlist.isEmpty())
        co_return;
    QPointer<GaplessPreloader> self(this);
    const int generation = _generation;
    for (int i = 1; i <= maxPreloaded; ++i) {
        if (generation != _generation)
            co_return;
        const int length = int(_state.playlist.size());
        int position = _state.songIndex + i;
        if (position >= length) {
            if (!_wrapsAround() || i >= length)
                break;
            position %= length;
        }
        if (_queuedAhead(position))
            continue;
        const Song song = _state.playlist.at(position);
        std::optional<QUrl> url;
        try {
            const StreamUrlResponse stream = co_await _music.getStreamUrl(song.id);
            url = QUrl(stream.streamUrl, QUrl::StrictMode);
        } catch (...) {
        }
        if (!self || generation != _generation)
            co_return;
        // Children go in queue order. Another run may have queued this
        // position meanwhile; a gap means the source was rebuilt or cut and
        // is another run's now.
        if (_queuedAhead(position))
            continue;
        if (_queuedIndices.isEmpty() || (_queuedIndices.last() + 1) % int(_state.playlist.size()) != position)
            co_return;
        if (!url || !url->isValid())
            break;
        _player.addSource(*url);
        _queuedIndices.append(position);
        if (_prefetchImage && !song.coverUrl.isEmpty())
            _prefetchImage(QUrl(song.coverUrl));
    }
    _refreshTimer->start(_refreshAfter);
}

QCoro::Task<> GaplessPreloader::refresh()
{
    dropAfterCurrent();
    qCInfo(lcPlayback) << "[Playback] 프리로드 URL 갱신 (CDN signed URL TTL 만료 방지)";
    co_await fill();
}

void GaplessPreloader::stopRefresh()
{
    _refreshTimer->stop();
}
