#pragma once

#include "config/app_config.h"
#include "config/timings.h"
#include "main/root_services.h"
#include "pages/app_container.h"
#include "providers/startup_restore.h"

#include <memory>
#include <vector>

class AlbumService;
class ApiClient;
class QNetworkAccessManager;
class AuthService;
class ContentService;
class DeviceApi;
class LumoAudioHandler;
class MusicService;
class NotificationApi;
class StoreService;
class SubscriptionService;
class SupportService;
class TvBackgroundApi;

// The application's one state container, part of the composition root: it
// builds every shared service and notifier on first use, wires them to one
// another and to what the entry owns, and keeps them until the application
// ends. The screens reach it as their AppContainer.
class RootContainer : public AppContainer {
    Q_OBJECT

public:
    RootContainer(PlatformRegistry &platform, AppConfig config, Timings timings,
                  std::unique_ptr<LumoAudioHandler> audioHandler, RootServices services, QObject *parent = nullptr);
    ~RootContainer() override;

    PlatformRegistry &platform() const override { return _platform; }
    Clock &clock() override;
    void setClock(Clock &clock) { _clock = &clock; }
    const AppConfig &config() const override { return _config; }
    const Timings &timings() const override { return _timings; }
    bool isTV() const override { return _services.tv; }

    ApiClient &apiClientProvider();
    AppNotifier &appProvider() override;
    OverlayController &overlayProvider() override;
    TokenManager &tokenManagerProvider() override;
    KeyboardHub &keyboardProvider() override { return _services.keyboard; }
    BackgroundModeService &backgroundModeProvider() override { return _services.backgroundMode; }
    BackgroundVideoCache &backgroundVideoCacheProvider() override;
    // The media-session handler the start-up made; a container built without
    // one is a programming error.
    LumoAudioHandler &audioHandlerProvider() const;

    DeviceApi &deviceApiProvider();
    AuthService &authServiceProvider();
    PushService &pushServiceProvider() override;
    AuthNotifier &authProvider() override;
    PlaybackNotifier &playbackProvider() override;
    StoreService &storeServiceProvider();
    StoreNotifier &storeProvider() override;
    ContentService &contentServiceProvider();
    ContentNotifier &contentProvider() override;
    AlbumService &albumServiceProvider();
    AlbumNotifier &albumProvider() override;
    SubscriptionService &subscriptionServiceProvider();
    SubscriptionNotifier &subscriptionProvider() override;
    MusicService &musicServiceProvider();
    AppSettingsNotifier &appSettingsProvider() override;
    TvBackgroundApi &tvBackgroundApiProvider();
    TvBackgroundNotifier &tvBackgroundProvider() override;
    NotificationApi &notificationApiProvider();
    NotificationNotifier &notificationProvider() override;
    NotificationHandler &notificationHandlerProvider() override;
    SupportService &supportServiceProvider();
    SupportNotifier &supportProvider() override;

    OnboardingNotifier &onboardingProvider() override;
    AppRouter &routerProvider() override;
    std::shared_ptr<AutoPlayNotifier> autoPlayProvider() override;
    void invalidateAutoPlay() override;

    // The restores of stored state that the start-up runs, in order.
    std::vector<StartupRestore> startupRestores();

private:
    // The one place where the end of a session (logout, expiry, forced
    // logout, deletion, a start-up restore that the server refused) empties
    // what belonged to the account and closes what it had open on the
    // overlay, so that the next account on this computer starts clean.
    void _resetAccountState();
    // Started without waiting before a sign-out state is set, so that the
    // login screen need not wait for the player.
    void _stopPlaybackWithoutWaiting();
    QCoro::Task<> _stopPlaybackBeforeSignOut();
    // Loads a cover into the image cache ahead of time.
    void _prefetchImage(const QUrl &url);

    PlatformRegistry &_platform;
    AppConfig _config;
    Timings _timings;
    std::unique_ptr<LumoAudioHandler> _audioHandler;
    RootServices _services;
    std::unique_ptr<Clock> _systemClock;
    Clock *_clock = nullptr;
    QNetworkAccessManager *_imageNetwork = nullptr;
    std::unique_ptr<ApiClient> _apiClient;
    std::unique_ptr<AppNotifier> _appNotifier;
    std::unique_ptr<OverlayController> _overlay;
    // Declared after the client so that they go first: the client's end then
    // resumes their waiting calls with nothing left to touch.
    std::unique_ptr<DeviceApi> _deviceApi;
    std::unique_ptr<AuthService> _authService;
    std::unique_ptr<StoreService> _storeService;
    std::unique_ptr<StoreNotifier> _store;
    std::unique_ptr<ContentService> _contentService;
    std::unique_ptr<ContentNotifier> _content;
    std::unique_ptr<AlbumService> _albumService;
    std::unique_ptr<AlbumNotifier> _albums;
    std::unique_ptr<SupportService> _supportService;
    std::unique_ptr<SupportNotifier> _support;
    std::unique_ptr<SubscriptionService> _subscriptionService;
    std::unique_ptr<MusicService> _musicService;
    std::unique_ptr<PlaybackNotifier> _playback;
    std::unique_ptr<PushService> _pushService;
    std::unique_ptr<AuthNotifier> _authNotifier;
    std::unique_ptr<OnboardingNotifier> _onboarding;
    std::unique_ptr<SubscriptionNotifier> _subscription;
    // After the states it reads, so that it goes first.
    std::unique_ptr<AppRouter> _router;
    std::weak_ptr<AutoPlayNotifier> _autoPlay;
    std::unique_ptr<AppSettingsNotifier> _appSettings;
    std::unique_ptr<TvBackgroundApi> _tvBackgroundApi;
    // After its API, so that it goes first.
    std::unique_ptr<TvBackgroundNotifier> _tvBackground;
    std::unique_ptr<NotificationApi> _notificationApi;
    std::unique_ptr<NotificationNotifier> _notifications;
    std::unique_ptr<NotificationHandler> _notificationHandler;
    // Last, so that it goes first: the background views' lookups still
    // waiting end with its cancel before anything else goes.
    std::unique_ptr<BackgroundVideoCache> _videoCache;
};
