#pragma once

#include "config/timings.h"
#include "models/playback_models.h"
#include "utils/with.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>

class AudioPlayer;
class Clock;
class GaplessPreloader;
class MusicService;
class NetworkLossMode;
class TrackSwitch;

// Starts the queue's current song: the Wi-Fi guard, the stream address, the
// player's source rebuilt with it as the one child. A failed attempt is
// tried again after the retry delay (3 s), up to streamAttempts times; a
// song that fails them all is skipped, and after streamFailuresBeforeBackoff
// such songs in a row (five) the start waits out the back-off (30 s) and
// starts the same song afresh, unless something else started meanwhile.
//
// The serial changes with every start and every move the engine makes
// (overtake); a start that finds it changed after a wait was overtaken and
// ends without touching the player or the state.
class SongStarter : public QObject {
    Q_OBJECT
public:
    // What the start tells the engine.
    struct Hooks {
        std::function<void(const EditOf<PlaybackState> &)> publish;
        // A start begins: the queue as it stands is kept for the next run
        // (written by writeQueue).
        std::function<void()> saveQueue;
        // The kept queue goes to disk: once the song is on its way, or the
        // start ends or waits to try again.
        std::function<void()> writeQueue;
        // The player is about to play the new song.
        std::function<void()> playing;
        // The song plays; with heartbeats, a user's play asked for them.
        std::function<void(bool heartbeats)> started;
        // The start ends without a song (nothing to play, Wi-Fi refused,
        // every attempt failed): nothing is playing any more.
        std::function<void(EditOf<PlaybackState> change)> endedWithoutSong;
        std::function<void(const QString &type, const QString &message, int retryCount)> errorLog;
        // A song failed every attempt: the next one is tried.
        std::function<void()> skip;
    };

    // The state is the engine's, read anew after every wait. The Wi-Fi-only
    // setting is read each time a song is about to start.
    SongStarter(const PlaybackState &state, MusicService &music, AudioPlayer &player, Clock &clock,
                const Timings &timings, GaplessPreloader &preloader, TrackSwitch &trackSwitch,
                NetworkLossMode &network, std::function<bool()> wifiOnly, Hooks hooks, QObject *parent = nullptr);

    QCoro::Task<> start(int retryCount = 0);
    // False (with the message published) when the Wi-Fi-only setting is on
    // and no Wi-Fi is there.
    QCoro::Task<bool> wifiAllows();
    // Ends any start that is still waiting: it finds itself overtaken and
    // leaves without a word, so its loading flag is cleared here (the next
    // start sets it again; a removal or stop may start none).
    void overtake();
    // Starts still waiting are overtaken; the state is left to the caller.
    void invalidate() { ++_serial; }
    // Set by the user's play when a song must be started first: the
    // heartbeats begin once it plays.
    void heartbeatsAtNextStart() { _heartbeatsAtNextStart = true; }
    // The songs failed so far no longer count towards the back-off.
    void resetFailures() { _consecutiveFailures = 0; }

    static constexpr int streamAttempts = 3;

private:
    void _endWithoutSong(EditOf<PlaybackState> change = {});
    QCoro::Task<> _retryAfterDelay(quint64 serial, QString songId, int retryCount);
    QCoro::Task<> _backOffAndRetry(quint64 serial, QString songId);

    const PlaybackState &_state;
    MusicService &_music;
    AudioPlayer &_player;
    Clock &_clock;
    const Timings _timings;
    GaplessPreloader &_preloader;
    TrackSwitch &_trackSwitch;
    NetworkLossMode &_network;
    const std::function<bool()> _wifiOnly;
    const Hooks _hooks;
    quint64 _serial = 0;
    int _consecutiveFailures = 0;
    bool _heartbeatsAtNextStart = false;
};
