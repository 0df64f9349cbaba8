#pragma once

#include "config/app_config.h"
#include "config/app_router.h"
#include "config/timings.h"
#include "providers/album_notifier.h"
#include "providers/app_notifier.h"
#include "providers/auth_notifier.h"
#include "providers/onboarding_notifier.h"
#include "providers/playback_notifier.h"
#include "providers/startup_restore.h"
#include "providers/content_notifier.h"
#include "providers/store_notifier.h"
#include "providers/subscription_notifier.h"
#include "providers/support_notifier.h"
#include "overlay/overlay_controller.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

class AlbumService;
class ApiClient;
class QNetworkAccessManager;
class AppSettingsNotifier;
class AuthService;
class AutoPlayNotifier;
class Clock;
class DeviceApi;
class LumoAudioHandler;
class MusicService;
class NotificationApi;
class NotificationHandler;
class NotificationNotifier;
class PlatformRegistry;
class PushService;
class StoreService;
class ContentService;
class SubscriptionService;
class SupportService;
class TvBackgroundApi;
class TvBackgroundNotifier;

// The application's one state container: it builds every shared service and
// notifier on first use and keeps it until the application ends. Accessors
// are named after the providers they stand for.
class AppContainer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the start-up")
    Q_PROPERTY(AppNotifier *appProvider READ appProviderObject CONSTANT)
    Q_PROPERTY(OverlayController *overlayProvider READ overlayProviderObject CONSTANT)
    Q_PROPERTY(AuthNotifier *authProvider READ authProviderObject CONSTANT)
    Q_PROPERTY(OnboardingNotifier *onboardingProvider READ onboardingProviderObject CONSTANT)
    Q_PROPERTY(AppRouter *routerProvider READ routerProviderObject CONSTANT)
    Q_PROPERTY(PlaybackNotifier *playbackProvider READ playbackProviderObject CONSTANT)
    Q_PROPERTY(StoreNotifier *storeProvider READ storeProviderObject CONSTANT)
    Q_PROPERTY(SubscriptionNotifier *subscriptionProvider READ subscriptionProviderObject CONSTANT)
    Q_PROPERTY(ContentNotifier *contentProvider READ contentProviderObject CONSTANT)
    Q_PROPERTY(AlbumNotifier *albumProvider READ albumProviderObject CONSTANT)
    Q_PROPERTY(SupportNotifier *supportProvider READ supportProviderObject CONSTANT)

public:
    AppContainer(PlatformRegistry &platform, AppConfig config, Timings timings,
                 std::unique_ptr<LumoAudioHandler> audioHandler, QObject *parent = nullptr);
    ~AppContainer() override;

    PlatformRegistry &platform() const { return _platform; }
    // The clock of every timer the providers run: the system clock unless a
    // test gave its own (before the first provider is read).
    Clock &clock();
    void setClock(Clock &clock) { _clock = &clock; }
    const AppConfig &config() const { return _config; }
    const Timings &timings() const { return _timings; }

    ApiClient &apiClientProvider();
    AppNotifier &appProvider();
    // The in-panel host of dialogs, sheets, the snack bar and the toast.
    OverlayController &overlayProvider();
    // The media-session handler the start-up made; a container built without
    // one is a programming error.
    LumoAudioHandler &audioHandlerProvider() const;

    DeviceApi &deviceApiProvider();
    AuthService &authServiceProvider();
    // Not yet initialised: the sign-in state starts it.
    PushService &pushServiceProvider();
    // The sign-in state; the first read also wires session expiry and the
    // forced sign-out to it.
    AuthNotifier &authProvider();
    PlaybackNotifier &playbackProvider();
    StoreService &storeServiceProvider();
    StoreNotifier &storeProvider();
    ContentService &contentServiceProvider();
    // The home feed; it lives for the whole run (a sign-out keeps it).
    ContentNotifier &contentProvider();
    AlbumService &albumServiceProvider();
    // The user's albums; emptied when the account signs out.
    AlbumNotifier &albumProvider();
    SubscriptionService &subscriptionServiceProvider();
    SubscriptionNotifier &subscriptionProvider();
    MusicService &musicServiceProvider();
    AppSettingsNotifier &appSettingsProvider();
    TvBackgroundApi &tvBackgroundApiProvider();
    // The background catalogue and the selection; built with the stored
    // selection restored, it follows the sign-in for its default selection.
    TvBackgroundNotifier &tvBackgroundProvider();
    NotificationApi &notificationApiProvider();
    // The notification centre's list, the unread count and the server's
    // switches; emptied when the account signs out.
    NotificationNotifier &notificationProvider();
    // Where a tapped notification leads, over the router and the URL opener.
    NotificationHandler &notificationHandlerProvider();
    SupportService &supportServiceProvider();
    // FAQ, notices and inquiries; emptied when the account signs out.
    SupportNotifier &supportProvider();

    OnboardingNotifier &onboardingProvider();
    // The one router, built on first use from the TV flag of that moment.
    AppRouter &routerProvider();
    // Shared by its users and gone with the last of them (the main layout
    // holds it while it exists), so the next sign-in counts afresh.
    std::shared_ptr<AutoPlayNotifier> autoPlayProvider();
    // Signing out: the countdown in use is discarded, and the next use of
    // the provider makes a new one.
    void invalidateAutoPlay();

    // The restores of stored state that the start-up runs, in order.
    std::vector<StartupRestore> startupRestores();

private:
    AppNotifier *appProviderObject() { return &appProvider(); }
    OverlayController *overlayProviderObject() { return &overlayProvider(); }
    AuthNotifier *authProviderObject() { return &authProvider(); }
    OnboardingNotifier *onboardingProviderObject() { return &onboardingProvider(); }
    AppRouter *routerProviderObject() { return &routerProvider(); }
    PlaybackNotifier *playbackProviderObject() { return &playbackProvider(); }
    StoreNotifier *storeProviderObject() { return &storeProvider(); }
    ContentNotifier *contentProviderObject() { return &contentProvider(); }
    AlbumNotifier *albumProviderObject() { return &albumProvider(); }
    SupportNotifier *supportProviderObject() { return &supportProvider(); }
    // The one place where a sign-out (logout, expiry, forced logout,
    // deletion) empties what belonged to the account and closes what it had
    // open on the overlay, so that the next account on this computer starts
    // clean.
    void _resetAccountState();
    SubscriptionNotifier *subscriptionProviderObject() { return &subscriptionProvider(); }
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
};
