#pragma once

#include "models/playback_models.h"
#include "utils/with.h"
#include "platform/audio_player.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class GaplessPreloader;
class MediaSessionLink;
class NetworkLossMode;
class QueueEditor;
class ServerReports;
class TrackSwitch;

// Follows the player's events into the state: the position and the length,
// the hand-over to a preloaded child (a song end), the end of the player's
// list, a pause or play from outside, and errors. The events of the engine's
// own stops and rebuilds (a track switch) are neither song ends nor pauses
// from outside.
class PlayerEvents : public QObject {
    Q_OBJECT
public:
    // What an event asks of the engine.
    struct Hooks {
        std::function<void(const EditOf<PlaybackState> &)> publish;
        // The next songs are preloaded behind the one now playing.
        std::function<void()> preload;
        // The player's list ended: what plays next is the engine's call.
        std::function<void()> queueEnded;
        // The player stopped playing, by itself (audio focus) or at the
        // engine's own stop before a song change, or played by itself: the
        // state, the heartbeats and the desktop's controls follow.
        std::function<void()> stoppedPlaying;
        std::function<void()> resumedOutside;
        std::function<void()> networkLost;
        std::function<void()> next;
        std::function<void()> startSong;
    };

    // The state and the released flag are the engine's: released for the
    // application's end, the player's events are not followed.
    PlayerEvents(const PlaybackState &state, const bool &released, AudioPlayer &player, TrackSwitch &trackSwitch,
                 GaplessPreloader &preloader, NetworkLossMode &network, ServerReports &reports,
                 MediaSessionLink &media, QueueEditor &queue, Hooks hooks, QObject *parent = nullptr);

    // A song start begins anew: its end counts, even when the last start
    // ended the same way (repeat one, a one-song queue).
    void forgetCompletedSong() { _lastCompletedSongId.reset(); }

private:
    void _onPosition(qint64 positionMs);
    void _onDuration(std::optional<qint64> durationMs);
    void _onCurrentIndex(std::optional<int> index);
    void _onPlayerState(bool playing, ProcessingState processing);
    void _onPlaying(bool playing);
    QCoro::Task<> _onPlayerError(QString message);

    const PlaybackState &_state;
    const bool &_released;
    AudioPlayer &_player;
    TrackSwitch &_trackSwitch;
    GaplessPreloader &_preloader;
    NetworkLossMode &_network;
    ServerReports &_reports;
    MediaSessionLink &_media;
    QueueEditor &_queue;
    const Hooks _hooks;
    // The song whose end was handled; the player may report the end again.
    std::optional<QString> _lastCompletedSongId;
};
