#pragma once

#include "auth_fixture.h"
#include "fake_audio_player.h"
#include "fake_platform.h"
#include "memory_key_store.h"
#include "memory_preferences.h"
#include "task_wait.h"
#include "virtual_clock.h"

#include "models/song.h"
#include "providers/playback/queue_cache.h"
#include "providers/playback_notifier.h"
#include "services/api/api_client.h"
#include "services/audio/lumo_audio_handler.h"
#include "services/auth/device_api.h"
#include "services/auth/token_manager.h"
#include "services/music/music_service.h"
#include "utils/json_writer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <utility>

// Makes a song as the server sends it: "s1" is titled "Song s1". It has no
// cover unless given one, so that no screen under test reaches for the
// default covers on the internet.
inline Song testSong(const QString &id, QJsonObject extra = {})
{
    if (!extra.contains(QStringLiteral("cover_image_url")))
        extra.insert(QStringLiteral("cover_image_url"), QString());
    extra.insert(QStringLiteral("song_id"), id);
    extra.insert(QStringLiteral("song_title"), QStringLiteral("Song ") + id);
    return Song::fromJson(extra);
}

inline QList<Song> testSongs(int count, const QString &prefix = QStringLiteral("s"))
{
    QList<Song> songs;
    for (int i = 0; i < count; ++i)
        songs.append(testSong(prefix + QString::number(i)));
    return songs;
}

// The playback engine over a player (the fake one unless a test names
// another) and virtual time, signed in to the loopback server (whose demo
// catalogue answers the queue, stream and log requests unless a test scripts
// them). start() builds the engine and tells it a user is signed in, so a
// test first arranges the cache and the server.
template <typename Player>
struct BasicPlaybackFixture : StartedServer {
    MemoryKeyStore keys;
    TokenManager tokens{keys};
    ApiClient api{tokens, server.baseUrl()};
    MusicService music{api};
    DeviceApi deviceApi{api};
    LumoAudioHandler handler;
    Player player;
    VirtualClock clock;
    MemoryPreferences preferences;
    // Where the engine keeps its queue: the memory above unless a caller
    // gives a file of its own before start().
    Preferences *enginePreferences = &preferences;
    FakeConnectivity connectivity;
    FakeAudioSession audioSession;
    FakeWakeLock wakeLock;
    bool wifiOnly = false;
    Timings timings;
    std::unique_ptr<PlaybackNotifier> engine;

    // The player is made from playerArguments.
    template <typename... PlayerArguments>
    explicit BasicPlaybackFixture(bool withDeviceId = true, PlayerArguments &&...playerArguments)
        : player(std::forward<PlayerArguments>(playerArguments)...)
    {
        const auto [access, refresh] = server.demo().issueTokens();
        wait(tokens.saveTokens(access, refresh));
        if (withDeviceId)
            wait(tokens.saveDeviceId(QStringLiteral("device-1")));
        // Any song streams, from an address that names it; scripted answers
        // (server.enqueue) still come first.
        server.route("GET", DevServer::api(QStringLiteral("/songs/*/stream")), [](const DevRequest &request) {
            return DevAnswer::data(QJsonObject{{QStringLiteral("stream_url"), streamUrl(request.path.section(u'/', -2, -2)).toString()},
                                               {QStringLiteral("expires_in"), 300}});
        });
    }

    // The address the server hands out for a song.
    static QUrl streamUrl(const QString &songId) { return QUrl(QStringLiteral("http://media.test/") + songId); }

    ~BasicPlaybackFixture()
    {
        engine.reset();
        // Lets every wait the engine left behind run out (each finds the
        // engine gone), so nothing is left suspended.
        clock.advance(std::chrono::hours(2));
        VirtualClock::drain();
    }

    PlaybackNotifier &start()
    {
        engine = std::make_unique<PlaybackNotifier>(PlaybackEnvironment{
            .music = music,
            .audioHandler = handler,
            .deviceApi = deviceApi,
            .tokens = tokens,
            .player = player,
            .clock = clock,
            .timings = timings,
            .preferences = enginePreferences,
            .connectivity = &connectivity,
            .audioSession = &audioSession,
            .wakeLock = &wakeLock,
            .wifiOnly = [this] { return wifiOnly; },
        });
        // The tokens are in the keychain: the application's sign-in state
        // would say so.
        engine->setSignedIn(true);
        return *engine;
    }

    const PlaybackState &state() const { return engine->state(); }

    // Starts the engine over a queue restored from the cache and waits until
    // its first song plays and the preload and play log are out.
    PlaybackNotifier &playRestoredQueue(const QList<Song> &songs = testSongs(3))
    {
        cacheQueue(songs, 0);
        start();
        if (!settle([this] { return state().isPlaying; }))
            throw std::runtime_error("the restored queue did not start");
        idle();
        return *engine;
    }

    // Stores a queue as the engine caches it.
    void cacheQueue(const QList<Song> &songs, qint64 index)
    {
        QJsonArray list;
        for (const Song &song : songs)
            list.append(song.toJson());
        preferences.values.insert(QueueCache::playlistKey, compactJsonText(list));
        preferences.values.insert(QueueCache::songIndexKey, index);
    }

    // Runs the event loop (real time, for the loopback requests) until the
    // condition holds; false after the time-out.
    template <typename Condition>
    bool settle(Condition condition, int timeoutMs = 5000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }

    // A round trip through the engine's client.
    void roundTrip() { StartedServer::roundTrip(api); }

    // For checks that something did NOT happen (idle, auth_fixture.h): what
    // was sent so far has reached the server. Virtual time does not move.
    void idle() { ::idle(*this, api); }

    int requestCount(const QByteArray &method, const QString &path) const
    {
        return int(server.requestsTo(method, DevServer::api(path)).size());
    }
};

using PlaybackFixture = BasicPlaybackFixture<FakeAudioPlayer>;
