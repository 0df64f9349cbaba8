#pragma once

#include "platform/audio_player.h"
#include "utils/clock.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>

// How far the system's relative seek commands move.
struct MediaSessionConfig {
    std::chrono::seconds fastForwardInterval{10};
    std::chrono::seconds rewindInterval{10};
};

// What the system shows as now playing.
struct MediaItem {
    QString id;
    QString title;
    QString artist;
    std::optional<qint64> durationMs;
    std::optional<QUrl> artUri;
    bool playable = true;

    bool operator==(const MediaItem &) const = default;
};

// The buttons the system shows, in the order given.
enum class MediaControl { skipToPrevious, play, pause, skipToNext };

// Commands the system may send that have no button of their own.
enum class MediaAction { seek, seekForward, seekBackward };

struct MediaPlaybackState {
    QList<MediaControl> controls;
    QList<MediaAction> systemActions;
    // Indices into controls of the buttons shown in the compact view.
    QList<int> compactControlIndices;
    ProcessingState processingState = ProcessingState::idle;
    bool playing = false;
    // The position when the state was published; currentPositionMs() moves it
    // on while playing.
    qint64 positionMs = 0;

    bool operator==(const MediaPlaybackState &) const = default;
};

// What the system's now-playing controls talk to. The playback side derives
// from it, publishes the now-playing item and state, and answers the commands;
// the media-session service reads what is published and calls the commands.
// Every command does nothing here.
class MediaSessionHandler : public QObject {
    Q_OBJECT
public:
    explicit MediaSessionHandler(QObject *parent = nullptr)
        : MediaSessionHandler(systemClock(), parent)
    {
    }
    // The clock only measures how far a playing position has moved since it
    // was published.
    explicit MediaSessionHandler(const Clock &clock, QObject *parent = nullptr)
        : QObject(parent)
        , _clock(clock)
    {
    }

    std::optional<MediaItem> mediaItem() const { return _mediaItem; }
    MediaPlaybackState playbackState() const { return _playbackState; }

    // The published position, moved on by the time since it was published
    // while playing and ready, and held at the item's length when known. The
    // playback side publishes only at changes, not at every position event.
    qint64 currentPositionMs() const
    {
        qint64 position = _playbackState.positionMs;
        if (_playbackState.playing && _playbackState.processingState == ProcessingState::ready)
            position += _clock.steadyMs() - _publishedAtMs;
        if (_mediaItem && _mediaItem->durationMs)
            position = std::min(position, *_mediaItem->durationMs);
        return position;
    }

    // Called by the media-session service with the configuration it was
    // started with.
    void applyConfig(const MediaSessionConfig &config)
    {
        _fastForwardInterval = config.fastForwardInterval;
        _rewindInterval = config.rewindInterval;
    }

    virtual void play() {}
    virtual void pause() {}
    virtual void skipToNext() {}
    virtual void skipToPrevious() {}
    virtual void seek(qint64 /*positionMs*/) {}
    virtual void seekForward() { seekBy(_fastForwardInterval); }
    virtual void seekBackward() { seekBy(-_rewindInterval); }
    // The user dismissed the application's now-playing entry.
    virtual QCoro::Task<> onTaskRemoved() { co_return; }
    // Publishes the stopped state unless it is already published.
    virtual QCoro::Task<> stop()
    {
        if (_playbackState.processingState != ProcessingState::idle || _playbackState.playing)
            publishPlaybackState(stoppedState());
        co_return;
    }

Q_SIGNALS:
    void mediaItemChanged();
    void playbackStateChanged();
    // A published position that is not where the one before would have
    // moved on to by now: a seek, a restart or another song. Panels that
    // move the position on by themselves need to hear of it.
    void positionJumped(qint64 positionMs);

protected:
    void publishMediaItem(MediaItem item)
    {
        _mediaItem = std::move(item);
        Q_EMIT mediaItemChanged();
    }

    void publishPlaybackState(MediaPlaybackState state)
    {
        const qint64 expectedMs = currentPositionMs();
        _playbackState = std::move(state);
        _publishedAtMs = _clock.steadyMs();
        Q_EMIT playbackStateChanged();
        if (std::abs(_playbackState.positionMs - expectedMs) > positionJumpToleranceMs)
            Q_EMIT positionJumped(_playbackState.positionMs);
    }

    // The published state, idle and not playing, held at the current position.
    MediaPlaybackState stoppedState() const
    {
        MediaPlaybackState state = _playbackState;
        state.positionMs = currentPositionMs();
        state.processingState = ProcessingState::idle;
        state.playing = false;
        return state;
    }

private:
    // Relative seeks stay inside the item: not before its start, not past its
    // length when that is known.
    void seekBy(std::chrono::milliseconds offset)
    {
        qint64 target = std::max<qint64>(0, currentPositionMs() + offset.count());
        if (_mediaItem && _mediaItem->durationMs)
            target = std::min(target, *_mediaItem->durationMs);
        seek(target);
    }

    static const Clock &systemClock()
    {
        static const SystemClock clock;
        return clock;
    }

    // The player's position and the time since it was published drift apart
    // by a little; only more than this is a jump.
    static constexpr qint64 positionJumpToleranceMs = 1000;

    const Clock &_clock;
    std::chrono::milliseconds _fastForwardInterval = MediaSessionConfig().fastForwardInterval;
    std::chrono::milliseconds _rewindInterval = MediaSessionConfig().rewindInterval;
    std::optional<MediaItem> _mediaItem;
    MediaPlaybackState _playbackState;
    qint64 _publishedAtMs = 0;
};

// The system's now-playing controls. initialize() attaches the handler to the
// system and throws when that is not possible; the handler then still works,
// only unseen by the system.
class MediaSession {
public:
    virtual ~MediaSession() = default;
    virtual QCoro::Task<> initialize(MediaSessionConfig config, MediaSessionHandler *handler) = 0;
};
