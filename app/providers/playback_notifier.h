#pragma once

#include "config/timings.h"
#include "models/playback_models.h"
#include "platform/audio_player.h"
#include "platform/connectivity.h"
#include "providers/playback/gapless_preloader.h"
#include "providers/playback/queue_editor.h"
#include "providers/playback/song_starter.h"
#include "providers/playback_state_model.h"
#include "utils/with.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AudioSession;
class Clock;
class DeviceApi;
class LumoAudioHandler;
class LyricsFetcher;
class MediaSessionLink;
class MusicService;
class NetworkLossMode;
class PlaybackReporter;
class PlaybackWatchdog;
class PlayerEvents;
class Preferences;
class QueueCache;
class QueueLoader;
class QueueNavigator;
class ServerReports;
class TokenManager;
class TrackSwitch;
class WakeLock;

// What the engine works with. The references outlive the engine; the
// pointers may be null where a desktop has no such facility.
struct PlaybackEnvironment {
    MusicService &music;
    LumoAudioHandler &audioHandler;
    DeviceApi &deviceApi;
    TokenManager &tokens;
    AudioPlayer &player;
    Clock &clock;
    Timings timings;
    Preferences *preferences = nullptr;
    Connectivity *connectivity = nullptr;
    AudioSession *audioSession = nullptr;
    WakeLock *wakeLock = nullptr;
    // The "Wi-Fi only" setting, read each time a song is about to start.
    std::function<bool()> wifiOnly = {};
    // Starts loading a cover into the image cache; failures are its own.
    std::function<void(const QUrl &)> prefetchImage = {};
};

// The playback engine: owns the play queue, drives the one gapless audio
// player and publishes a PlaybackState that every screen watches. It lives
// as long as the application. Its collaborators, each its own: the queue
// cache in the preferences (QueueCache), the preloaded children of the
// player's list (GaplessPreloader), the network's loss and return
// (NetworkLossMode), the watchdog with the wake lock (PlaybackWatchdog), the
// engine's own stops and rebuilds (TrackSwitch), the song start with its
// retries and back-off (SongStarter), the lyrics (LyricsFetcher), the queue
// edits short of a replacement (QueueEditor), the moves from song to song
// (QueueNavigator), the cached or the server's queue loaded (QueueLoader),
// the player's events (PlayerEvents), the server reports while signed in
// (ServerReports, over PlaybackReporter) and the desktop's now-playing
// controls (MediaSessionLink). Each calls back through its own hooks.
//
// Everything runs on the UI thread; operations interleave only at their
// waits. Three counters keep late answers from doing harm:
//  - the song starter's serial changes with every song start and every move
//    the user makes; a song start that finds it changed after a wait was
//    overtaken and ends without touching the player or the state.
//  - _queueEpoch changes when the queue is emptied or replaced; answers that
//    would fill the old queue (server queue, similar songs) are dropped.
//  - the preloader's load generation changes when the player's source is
//    rebuilt or cut and when the player moves on to the next child; a
//    preload begun before stops adding children.
class PlaybackNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the state container")
    Q_PROPERTY(PlaybackStateModel *state READ stateModel CONSTANT)

public:
    explicit PlaybackNotifier(PlaybackEnvironment environment, QObject *parent = nullptr);
    ~PlaybackNotifier() override;

    const PlaybackState &state() const { return _state; }
    bool isPlaying() const { return _state.isPlaying; }
    PlaybackStateModel *stateModel() const { return _model.get(); }

    // Controls
    QCoro::Task<> togglePlay();
    // A pause that does not come from a control (the window went away, the
    // Wi-Fi guard).
    void pause();
    QCoro::Task<> nextSong();
    QCoro::Task<> prevSong();
    void toggleShuffle();
    void toggleRepeat();
    void setProgress(double percent);
    void clearError();
    // Starts playback when nothing plays (the auto-play countdown).
    QCoro::Task<> startAutoPlay();
    // Stops and empties the queue; the cached queue stays. The stop play
    // log and the last heartbeat go out at once.
    QCoro::Task<> stopPlayback();
    // Before a sign-out, while the session still holds: stops unless a stop
    // is under way already, then waits (briefly) until the stop play log and
    // the last heartbeat have their answers, so that the server does not
    // keep this device as playing. After a release there is nothing to say.
    QCoro::Task<> stopBeforeSignOut();
    // Stops the player and the media session before the application quits.
    QCoro::Task<> stopAndRelease();
    QCoro::Task<> retrySubscriptionCheck();

    // Follows the sign-in. The engine starts signed out: it loads nothing and
    // sends nothing to the server until a user is signed in. Signing in
    // restores the cached queue (or loads the server's) as a start would;
    // signing out stops and empties the queue without a last word to the
    // server, whose tokens are gone.
    void setSignedIn(bool signedIn);
    // The cached queue belongs to the account that played it: the sign-in
    // state's hook forgets it on every way out of a session.
    void forgetCachedQueue();

    // Queue edits, lyrics, feedback
    QCoro::Task<> replacePlaylistAndPlay(QList<Song> songs, std::optional<QString> listName = std::nullopt);
    void addSongsToPlaylist(const QList<Song> &songs);
    QCoro::Task<> playSong(int index);
    void removeSongById(const QString &songId);
    QCoro::Task<> removeSongFromPlaylist(int index);
    QCoro::Task<> fetchLyrics();
    void likeSong();
    void dislikeSong();

    static constexpr int maxPreloaded = GaplessPreloader::maxPreloaded;
    static constexpr int maxQueueLength = QueueEditor::maxQueueLength;
    static constexpr int trimAtIndex = QueueEditor::trimAtIndex;
    static constexpr int keptBeforeCurrent = QueueEditor::keptBeforeCurrent;
    static constexpr int streamAttempts = SongStarter::streamAttempts;

Q_SIGNALS:
    // The state was replaced; read it with state().
    void stateChanged();
    void playingChanged(bool playing);

private:
    void _publish(const EditOf<PlaybackState> &edit);
    void _setState(const PlaybackState &state);

    void _subscribe();

    // Queue and song start
    void _savePlaylistToLocal();
    // The song starter's news: the player is about to play, the song plays.
    void _onSongPlaying();
    void _onSongStarted(bool heartbeats);
    void _startSongWithoutWaiting();
    void _nextSongWithoutWaiting();

    // Preloading
    void _preloadWithoutWaiting();
    // Preloads songs just appended to the queue when they come within the
    // preload window of the playing child.
    void _preloadAppended();

    // The audio output, the network, the watchdog
    void _onBecomingNoisy();
    void _enterNetworkLossMode();
    void _onlineAgain();
    void _leaveNetworkLossMode();
    void _onWatchdogTick();

    // Heartbeats and logs
    // A song plays: the watchdog (with the wake lock) and the server
    // heartbeat start, and the desktop's controls say so.
    void _startHeartbeats();
    // The music stops for now: the state says so (with the change given),
    // the heartbeats and the wake lock end and the desktop's controls follow.
    // The player is paused unless it paused by itself.
    void _pauseAndStopHeartbeats(const EditOf<PlaybackState> &change, bool pausePlayer);
    // A start that ends without a song (nothing to play, Wi-Fi refused, every
    // attempt failed): nothing is said to be playing any more.
    void _endStartWithoutSong(const EditOf<PlaybackState> &change = {});
    void _seek(qint64 positionMs);

    AudioPlayer &_player;
    AudioSession *const _audioSession;
    // The state comes before the collaborators that read it.
    PlaybackState _state;
    std::unique_ptr<ServerReports> _reports;
    std::unique_ptr<MediaSessionLink> _media;
    std::unique_ptr<PlaybackStateModel> _model;
    std::unique_ptr<QueueCache> _cache;
    std::unique_ptr<GaplessPreloader> _preloader;
    std::unique_ptr<NetworkLossMode> _network;
    std::unique_ptr<PlaybackWatchdog> _watchdog;
    std::unique_ptr<TrackSwitch> _switch;
    std::unique_ptr<LyricsFetcher> _lyrics;
    std::unique_ptr<SongStarter> _starter;
    std::unique_ptr<QueueEditor> _queue;
    std::unique_ptr<QueueNavigator> _navigator;
    std::unique_ptr<QueueLoader> _loader;
    std::unique_ptr<PlayerEvents> _events;

    quint64 _queueEpoch = 0;
    bool _signedIn = false;
    // Stops under way (each waits for the player).
    int _stops = 0;
    // Set by stopAndRelease: the player's events are no longer followed
    // until a song starts again.
    bool _released = false;
};
