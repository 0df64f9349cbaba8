#pragma once

#include "models/playback_models.h"
#include "utils/with.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class GaplessPreloader;
class LumoAudioHandler;
class LyricsFetcher;
class MusicService;
class SongStarter;
class TrackSwitch;

// The queue's edits short of replacing it (which is the engine's): songs
// added (the user's, and similar songs while the last one plays), songs
// removed (the current one stops, and the one behind it starts), and the
// songs played long ago trimmed away.
class QueueEditor : public QObject {
    Q_OBJECT
public:
    // What an edit asks of the engine.
    struct Hooks {
        std::function<void(const EditOf<PlaybackState> &)> publish;
        // Songs were appended: preload them if the player's list reaches them.
        std::function<void()> preloadAppended;
        // The children behind the current one were dropped: preload anew.
        std::function<void()> preload;
        std::function<void()> startSong;
    };

    // The state and the queue epoch are the engine's, read anew after every
    // wait: an answer for a queue whose epoch has changed is dropped.
    QueueEditor(const PlaybackState &state, const quint64 &queueEpoch, MusicService &music,
                LumoAudioHandler &audioHandler, GaplessPreloader &preloader, TrackSwitch &trackSwitch,
                SongStarter &starter, LyricsFetcher &lyrics, Hooks hooks, QObject *parent = nullptr);

    // Appends the songs not queued yet.
    void add(const QList<Song> &songs);
    void removeById(const QString &songId);
    QCoro::Task<> remove(int index);
    // From trimAtIndex on, the songs before the current one but the last
    // keptBeforeCurrent leave the queue.
    void trimPlayed();
    // While the last song plays (and nothing repeats), asks the server for
    // similar songs and appends those not queued, up to maxQueueLength.
    QCoro::Task<> extendWithSimilar();

    static QSet<QString> queuedIds(const PlaybackState &state);

    static constexpr int maxQueueLength = 100;
    static constexpr int trimAtIndex = 50;
    static constexpr int keptBeforeCurrent = 10;

private:
    // Forgets the lyrics asked for songs that left the queue.
    void _forgetLyricsOfUnqueuedSongs();

    const PlaybackState &_state;
    const quint64 &_queueEpoch;
    MusicService &_music;
    LumoAudioHandler &_audioHandler;
    GaplessPreloader &_preloader;
    TrackSwitch &_trackSwitch;
    SongStarter &_starter;
    LyricsFetcher &_lyrics;
    const Hooks _hooks;
    bool _isFetchingSimilar = false;
};
