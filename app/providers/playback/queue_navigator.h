#pragma once

#include "models/playback_models.h"
#include "utils/with.h"

#include <QCoroTask>
#include <QObject>

#include <functional>

class QueueEditor;
class SongStarter;
class TrackSwitch;

// The moves from song to song: the next one (by the repeat and shuffle
// modes), the previous one, one the user chose, and what follows the end of
// the player's list. A move overtakes any start still on its way and stops
// the player first.
class QueueNavigator : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const EditOf<PlaybackState> &)> publish;
        std::function<void()> startSong;
    };

    // The state is the engine's, read anew after every wait.
    QueueNavigator(const PlaybackState &state, SongStarter &starter, TrackSwitch &trackSwitch, QueueEditor &queue,
                   Hooks hooks, QObject *parent = nullptr);

    QCoro::Task<> next();
    QCoro::Task<> previous();
    QCoro::Task<> play(int index);
    // The player's list ended with the current song.
    void queueEnded();

private:
    QCoro::Task<bool> _beginSwitch(const char *logLine);
    void _startFromTheTop(int index, bool trim);

    const PlaybackState &_state;
    SongStarter &_starter;
    TrackSwitch &_trackSwitch;
    QueueEditor &_queue;
    const Hooks _hooks;
};
