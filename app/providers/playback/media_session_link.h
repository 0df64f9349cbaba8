#pragma once

#include "models/playback_models.h"

#include <QCoroTask>

#include <functional>

class AudioPlayer;
class LumoAudioHandler;

// The desktop's now-playing controls: their buttons reach the engine's
// commands, and the engine's song and playing flag reach them, each with the
// player's position.
class MediaSessionLink {
public:
    struct Commands {
        std::function<void()> play;
        std::function<void()> pause;
        std::function<void()> next;
        std::function<void()> previous;
        std::function<void(qint64 positionMs)> seek;
        std::function<void()> dismiss;
    };

    // The state is the engine's. The commands are connected at once.
    MediaSessionLink(LumoAudioHandler &handler, AudioPlayer &player, const PlaybackState &state, Commands commands);

    // The playing flag, shown only while there is a song.
    void updatePlaying(bool playing);
    void updateSong(const Song &song);
    // Nothing plays and the queue is gone.
    void showStopped();
    QCoro::Task<> stop();
    // The engine goes: the buttons reach nothing and the session stops.
    void detach();

private:
    LumoAudioHandler &_handler;
    AudioPlayer &_player;
    const PlaybackState &_state;
};
