#pragma once

#include "models/playback_models.h"
#include "utils/with.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>

class LyricsFetcher;
class MusicService;
class QueueCache;

// Fills the queue from where it was kept: the cached queue at sign-in, or
// else the server's queue. Nothing is asked of the server while signed out.
class QueueLoader : public QObject {
    Q_OBJECT
public:
    // What a load asks of the engine.
    struct Hooks {
        std::function<void(const EditOf<PlaybackState> &)> publish;
        // A failure for the error log, about no song.
        std::function<void(const QString &type, const QString &message)> errorLog;
        std::function<void()> saveQueue;
        std::function<void()> startSong;
    };

    // The state, the queue epoch and the sign-in are the engine's, read anew
    // after every wait: an answer for a queue whose epoch has changed is
    // dropped.
    QueueLoader(const PlaybackState &state, const quint64 &queueEpoch, const bool &signedIn, MusicService &music,
                QueueCache &cache, LyricsFetcher &lyrics, Hooks hooks, QObject *parent = nullptr);

    // The cached queue, started at once; without one, the server's.
    QCoro::Task<> restore();
    // The server's queue; with autoPlay its first song starts.
    QCoro::Task<> load(bool autoPlay);

private:
    const PlaybackState &_state;
    const quint64 &_queueEpoch;
    const bool &_signedIn;
    MusicService &_music;
    QueueCache &_cache;
    LyricsFetcher &_lyrics;
    const Hooks _hooks;
};
