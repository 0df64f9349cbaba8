#pragma once

#include "models/playback_models.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AudioPlayer;
class Clock;
class MusicService;
class Timer;

// Keeps the songs after the current one as children of the player's gapless
// list, so that the player hands over to the next song without a gap. It
// records the queue position each child plays and counts load generations:
// a preload begun before the list was rebuilt, cut or moved on stops
// adding children. Stream addresses expire, so the children after the
// playing one are fetched again after a while (refreshDue).
class GaplessPreloader : public QObject {
    Q_OBJECT
public:
    // The state is the engine's, read anew after every wait.
    GaplessPreloader(const PlaybackState &state, MusicService &music, AudioPlayer &player, Clock &clock,
                     std::chrono::milliseconds refreshAfter, std::function<void(const QUrl &)> prefetchImage,
                     QObject *parent = nullptr);
    ~GaplessPreloader() override;

    // Preloads still on their way add nothing.
    void invalidate() { ++_generation; }
    // The list is being rebuilt with one child, playing the queue position.
    void restart(int position);
    // The list was emptied.
    void clear() { _queuedIndices.clear(); }
    bool isEmpty() const { return _queuedIndices.isEmpty(); }
    // The queue position the child plays; nothing for a child not recorded.
    std::optional<int> positionOfChild(int child) const;
    // Removes the children after the one playing, with their positions.
    void dropAfterCurrent();
    // The song at the queue position left the queue: the positions behind it
    // move up.
    void songRemoved(int position);

    // Adds the next songs (up to maxPreloaded after the current one) that
    // are not children yet, in queue order, then arms the refresh. A full
    // queue without repeat goes on with its first songs after its last.
    QCoro::Task<> fill();
    // Fetches the children after the playing one again.
    QCoro::Task<> refresh();
    void stopRefresh();

    static constexpr int maxPreloaded = 5;

Q_SIGNALS:
    // Time to refresh the preloaded addresses; the engine decides whether to.
    void refreshDue();

private:
    bool _wrapsAround() const;
    bool _queuedAhead(int position) const;

    const PlaybackState &_state;
    MusicService &_music;
    AudioPlayer &_player;
    const std::chrono::milliseconds _refreshAfter;
    const std::function<void(const QUrl &)> _prefetchImage;
    // The queue position each child of the player's list plays.
    QList<int> _queuedIndices;
    int _generation = 0;
    std::unique_ptr<Timer> _refreshTimer;
};
