#pragma once

#include "models/playback_models.h"
#include "utils/with.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class MusicService;

// Fetches the current song's lyrics into the queue once per song: a song
// whose lyrics were asked for is not asked again while it stays queued.
class LyricsFetcher : public QObject {
    Q_OBJECT
public:
    using Publish = std::function<void(const EditOf<PlaybackState> &)>;

    // The state is the engine's, read anew after the wait; publish changes it.
    LyricsFetcher(const PlaybackState &state, MusicService &music, Publish publish, QObject *parent = nullptr);

    QCoro::Task<> fetch();
    // A new queue: its songs come without the lyrics asked for the old ones.
    void forgetAll() { _fetchedIds.clear(); }
    // Forgets the lyrics asked for songs that left the queue.
    void keepOnly(const QSet<QString> &queuedIds) { _fetchedIds.intersect(queuedIds); }

private:
    const PlaybackState &_state;
    MusicService &_music;
    const Publish _publish;
    QSet<QString> _fetchedIds;
};
