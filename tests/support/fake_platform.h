#pragma once

#include "fake_audio_player.h"
#include "memory_key_store.h"

#include "platform/platform_registry.h"

#include <QCoroFuture>
#include <QPromise>
#include <QStringList>

#include <optional>

#include <stdexcept>

// Platform services for tests: each records what the library asked of it and
// fails when told to.
struct FakeFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A push-messaging client the test drives: answers it gives (or throws),
// and the messages it sends through the base class's signals.
class FakePushMessaging : public PushMessaging {
public:
    QString permission = QStringLiteral("authorized");
    bool failPermission = false;
    // While set, the permission request waits until releasePermission().
    bool holdPermission = false;
    QString token = QStringLiteral("push-token-1");
    bool failToken = false;
    std::optional<PushMessage> initialMessage;
    int permissionRequests = 0;
    int tokenRequests = 0;
    int initialMessageRequests = 0;

    QCoro::Task<QString> requestPermission() override
    {
        ++permissionRequests;
        if (holdPermission) {
            _permissionGate.emplace();
            _permissionGate->start();
            QFuture<void> released = _permissionGate->future();
            co_await released;
        }
        if (failPermission)
            throw FakeFailure("permission request failed");
        // A copy: GCC 12 moves a member named in co_return.
        QString answer = permission;
        co_return answer;
    }
    void releasePermission()
    {
        if (_permissionGate)
            _permissionGate->finish();
    }

    QCoro::Task<QString> getToken() override
    {
        ++tokenRequests;
        if (failToken)
            throw FakeFailure("no token");
        QString answer = token;
        co_return answer;
    }
    QCoro::Task<std::optional<PushMessage>> getInitialMessage() override
    {
        ++initialMessageRequests;
        std::optional<PushMessage> answer = initialMessage;
        co_return answer;
    }

    // How many receivers each of the three messages has: one per live subscription.
    int subscriptions() const
    {
        return receivers(SIGNAL(tokenRefreshed(QString))) + receivers(SIGNAL(foregroundMessage(PushMessage)))
            + receivers(SIGNAL(messageOpenedApp(PushMessage)));
    }

private:
    std::optional<QPromise<void>> _permissionGate;
};

// Without withMessaging the platform has no messaging client, as on Linux.
class FakePushPlatform : public PushPlatform {
public:
    bool fail = false;
    bool withMessaging = false;
    int initializeCalls = 0;
    FakePushMessaging client;
    QCoro::Task<> initialize() override
    {
        ++initializeCalls;
        if (fail)
            throw FakeFailure("push core down");
        co_return;
    }
    PushMessaging *messaging() override
    {
        if (!withMessaging)
            throw FakeFailure("no push messaging");
        return &client;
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
    // What the feed answers when asked: a newer version, nothing newer, or
    // (feedDown) no answer at all.
    std::optional<QString> newer;
    bool feedDown = false;
    int newerVersionChecks = 0;
    QCoro::Task<std::optional<QString>> newerVersion() override
    {
        ++newerVersionChecks;
        if (feedDown)
            throw FakeFailure("feed down");
        co_return newer;
    }
};

// The network as the engine sees it; tests change it with set().
class FakeConnectivity : public Connectivity {
public:
    QList<ConnectionKind> kinds{ConnectionKind::wifi};
    QList<ConnectionKind> currentKinds() const override { return kinds; }
    void set(QList<ConnectionKind> now)
    {
        kinds = now;
        Q_EMIT kindsChanged(kinds);
    }
};

class FakeWakeLock : public WakeLock {
public:
    bool enabled = false;
    void enable() override { enabled = true; }
    void disable() override { enabled = false; }
    bool isEnabled() const override { return enabled; }
};

// Records every notification shown, as "id:title:body", and its payload.
class FakeLocalNotifications : public LocalNotifications {
public:
    QStringList shown;
    QStringList payloads;
    bool failInitialize = false;
    QCoro::Task<> initialize() override
    {
        if (failInitialize)
            throw FakeFailure("notifications down");
        co_return;
    }
    QCoro::Task<> show(int id, QString title, QString body, QString payload) override
    {
        shown << QString::number(id) + u':' + title + u':' + body;
        payloads << payload;
        co_return;
    }
};

// Records every window call as "name:value" in order; a call whose name is
// failAt throws instead. Full-screen changes are reported at once
// (synchronously, as offscreen Qt does) unless reportLater is set; then they
// come on the next turn of the event loop, as X11 reports them.
class FakeWindowManager : public WindowManager {
public:
    QStringList calls;
    QString failAt;
    bool reportLater = false;
    bool fullScreen = false;

    QCoro::Task<> ensureInitialized() override { co_return; }
    QCoro::Task<> waitUntilReadyToShow(WindowOptions) override { co_return; }
    void setResizable(bool resizable) override { record(QStringLiteral("resizable"), resizable ? QStringLiteral("true") : QStringLiteral("false")); }
    void show() override { record(QStringLiteral("show"), {}); }
    void focus() override { record(QStringLiteral("focus"), {}); }
    void setFullScreen(bool on) override
    {
        record(QStringLiteral("fullScreen"), on ? QStringLiteral("true") : QStringLiteral("false"));
        if (fullScreen == on)
            return;
        fullScreen = on;
        if (reportLater)
            QMetaObject::invokeMethod(this, [this, on] { Q_EMIT fullScreenChanged(on); }, Qt::QueuedConnection);
        else
            Q_EMIT fullScreenChanged(on);
    }
    bool isFullScreen() const override { return fullScreen; }
    void setMinimumSize(QSize size) override { record(QStringLiteral("min"), sizeText(size)); }
    void setMaximumSize(QSize size) override { record(QStringLiteral("max"), sizeText(size)); }
    void setSize(QSize size) override { record(QStringLiteral("size"), sizeText(size)); }
    void centre() override { record(QStringLiteral("centre"), {}); }

    // The user or the desktop ends full screen.
    void leaveFullScreenBySystem()
    {
        fullScreen = false;
        Q_EMIT fullScreenChanged(false);
    }

private:
    static QString sizeText(QSize size) { return QString::number(size.width()) + u'x' + QString::number(size.height()); }
    void record(const QString &name, const QString &value)
    {
        if (name == failAt)
            throw FakeFailure(name.toStdString());
        calls.append(value.isEmpty() ? name : name + u':' + value);
    }
};

// Says whether background videos can play; no by default, so that a video
// background stays black unless a test asks for playback.
class FakeVideoPlayer : public VideoPlayer {
public:
    bool available = false;
    bool isAvailable() const override { return available; }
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
    FakeAudioPlayer *audioPlayer = registry.add<AudioPlayer>(std::make_unique<FakeAudioPlayer>(), "FakeAudioPlayer");
    FakeConnectivity *connectivity = registry.add<Connectivity>(std::make_unique<FakeConnectivity>(), "FakeConnectivity");
    FakeWakeLock *wakeLock = registry.add<WakeLock>(std::make_unique<FakeWakeLock>(), "FakeWakeLock");
    FakeVideoPlayer *videoPlayer = registry.add<VideoPlayer>(std::make_unique<FakeVideoPlayer>(), "FakeVideoPlayer");
    FakeLocalNotifications *notifications =
        registry.add<LocalNotifications>(std::make_unique<FakeLocalNotifications>(), "FakeLocalNotifications");

    ~FakePlatform()
    {
        // Resumes what still waits for the player's queued completions, so
        // that no suspended work outlives the test (it finds its owner gone).
        QCoreApplication::sendPostedEvents();
    }
};
