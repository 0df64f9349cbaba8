#pragma once

#include "memory_key_store.h"

#include "platform/platform_registry.h"
#include "plugins/stand_in_plugins.h"

#include <QStringList>

#include <stdexcept>

// Platform services for tests: each records what the library asked of it and
// fails when told to.
struct FakeFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class FakePushPlatform : public PushPlatform {
public:
    bool fail = false;
    int initializeCalls = 0;
    QCoro::Task<> initialize() override
    {
        ++initializeCalls;
        if (fail)
            throw FakeFailure("push core down");
        co_return;
    }
};

class FakeAudioSession : public AudioSession {
public:
    bool fail = false;
    int configureCalls = 0;
    QCoro::Task<> configureForMusic() override
    {
        ++configureCalls;
        if (fail)
            throw FakeFailure("no audio session");
        co_return;
    }
};

class FakeMediaSession : public MediaSession {
public:
    bool fail = false;
    MediaSessionHandler *attached = nullptr;
    MediaSessionConfig config;
    QCoro::Task<> initialize(MediaSessionConfig given, MediaSessionHandler *handler) override
    {
        config = given;
        if (fail)
            throw FakeFailure("no media session");
        attached = handler;
        co_return;
    }
};

class FakeUpdater : public Updater {
public:
    bool fail = false;
    QUrl feedUrl;
    std::chrono::seconds interval{0};
    int backgroundChecks = 0;
    void setFeedUrl(const QUrl &url) override
    {
        if (fail)
            throw FakeFailure("updater down");
        feedUrl = url;
    }
    void setScheduledCheckInterval(std::chrono::seconds value) override { interval = value; }
    void checkForUpdatesInBackground() override { ++backgroundChecks; }
};

// A registry with a fake or stand-in for every facility except the window
// manager and the screen query (tests that need a window add the real ones).
struct FakePlatform {
    PlatformRegistry registry;
    FakePushPlatform *push = registry.add<PushPlatform>(std::make_unique<FakePushPlatform>(), "FakePushPlatform");
    FakeAudioSession *audioSession = registry.add<AudioSession>(std::make_unique<FakeAudioSession>(), "FakeAudioSession");
    FakeMediaSession *mediaSession = registry.add<MediaSession>(std::make_unique<FakeMediaSession>(), "FakeMediaSession");
    FakeUpdater *updater = registry.add<Updater>(std::make_unique<FakeUpdater>(), "FakeUpdater");
    MemoryKeyStore *keyStore = registry.add<SecureKeyStore>(std::make_unique<MemoryKeyStore>(), "MemoryKeyStore");

    FakePlatform()
    {
        registry.add<Connectivity>(std::make_unique<StandInConnectivity>(), "StandInConnectivity");
        registry.add<PushMessaging>(std::make_unique<StandInPushMessaging>(), "StandInPushMessaging");
        registry.add<LocalNotifications>(std::make_unique<StandInLocalNotifications>(), "StandInLocalNotifications");
        registry.add<AudioPlayer>(std::make_unique<StandInAudioPlayer>(), "StandInAudioPlayer");
        registry.add<VideoPlayer>(std::make_unique<StandInVideoPlayer>(), "StandInVideoPlayer");
        registry.add<WakeLock>(std::make_unique<StandInWakeLock>(), "StandInWakeLock");
    }
};
