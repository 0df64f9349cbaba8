#pragma once

#include "config/app_config.h"
#include "config/app_router.h"
#include "config/timings.h"
#include "overlay/overlay_controller.h"
#include "providers/album_notifier.h"
#include "providers/app_notifier.h"
#include "providers/auth_notifier.h"
#include "providers/content_notifier.h"
#include "providers/onboarding_notifier.h"
#include "providers/playback_notifier.h"
#include "providers/store_notifier.h"
#include "providers/subscription_notifier.h"
#include "providers/support_notifier.h"
#include "services/background/background_video_cache.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

class AppSettingsNotifier;
class AutoPlayNotifier;
class BackgroundModeService;
class Clock;
class KeyboardHub;
class NotificationHandler;
class NotificationNotifier;
class PlatformRegistry;
class PushService;
class TokenManager;
class TvBackgroundNotifier;

// What the screens, the root view and their controllers ask of the
// application: one accessor per provider, named after it
// (`authProvider()`). The composition root's RootContainer (app/main/)
// builds each one on first use, wires them together and keeps them for the
// application's life; the screens see only this.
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
    Q_PROPERTY(BackgroundVideoCache *backgroundVideoCacheProvider READ backgroundVideoCacheProviderObject CONSTANT)

public:
    ~AppContainer() override;

    virtual PlatformRegistry &platform() const = 0;
    // The clock of every timer the providers run: the system clock unless a
    // test gave its own (before the first provider is read).
    virtual Clock &clock() = 0;
    virtual const AppConfig &config() const = 0;
    virtual const Timings &timings() const = 0;
    // The TV flag of the run, which picks the router's table and the TV
    // forms of the screens.
    virtual bool isTV() const = 0;

    virtual AppNotifier &appProvider() = 0;
    // The in-panel host of dialogs, sheets, the snack bar and the toast.
    virtual OverlayController &overlayProvider() = 0;
    // The stored sign-in record: the entry's token store.
    virtual TokenManager &tokenManagerProvider() = 0;
    // The entry's window key handlers and its window's two forms.
    virtual KeyboardHub &keyboardProvider() = 0;
    virtual BackgroundModeService &backgroundModeProvider() = 0;
    // Background videos as local files; built on first use on the user's
    // cache folder.
    virtual BackgroundVideoCache &backgroundVideoCacheProvider() = 0;
    // Not yet initialised: the sign-in state starts it.
    virtual PushService &pushServiceProvider() = 0;
    // The sign-in state; the first read also wires session expiry and the
    // forced sign-out to it.
    virtual AuthNotifier &authProvider() = 0;
    virtual PlaybackNotifier &playbackProvider() = 0;
    virtual StoreNotifier &storeProvider() = 0;
    // The home feed; it lives for the whole run (a sign-out keeps it).
    virtual ContentNotifier &contentProvider() = 0;
    // The user's albums; emptied when the account signs out.
    virtual AlbumNotifier &albumProvider() = 0;
    virtual SubscriptionNotifier &subscriptionProvider() = 0;
    virtual AppSettingsNotifier &appSettingsProvider() = 0;
    // The background catalogue and the selection; built with the stored
    // selection restored, it follows the sign-in for its default selection.
    virtual TvBackgroundNotifier &tvBackgroundProvider() = 0;
    // The notification centre's list, the unread count and the server's
    // switches; emptied when the account signs out.
    virtual NotificationNotifier &notificationProvider() = 0;
    // Where a tapped notification leads, over the router and the URL opener.
    virtual NotificationHandler &notificationHandlerProvider() = 0;
    // FAQ, notices and inquiries; emptied when the account signs out.
    virtual SupportNotifier &supportProvider() = 0;
    virtual OnboardingNotifier &onboardingProvider() = 0;
    // The one router, built on first use from the TV flag.
    virtual AppRouter &routerProvider() = 0;
    // Shared by its users and gone with the last of them (the main layout
    // holds it while it exists), so the next sign-in counts afresh.
    virtual std::shared_ptr<AutoPlayNotifier> autoPlayProvider() = 0;
    // Signing out: the countdown in use is discarded, and the next use of
    // the provider makes a new one.
    virtual void invalidateAutoPlay() = 0;

protected:
    explicit AppContainer(QObject *parent = nullptr);

private:
    AppNotifier *appProviderObject() { return &appProvider(); }
    OverlayController *overlayProviderObject() { return &overlayProvider(); }
    AuthNotifier *authProviderObject() { return &authProvider(); }
    OnboardingNotifier *onboardingProviderObject() { return &onboardingProvider(); }
    AppRouter *routerProviderObject() { return &routerProvider(); }
    PlaybackNotifier *playbackProviderObject() { return &playbackProvider(); }
    StoreNotifier *storeProviderObject() { return &storeProvider(); }
    SubscriptionNotifier *subscriptionProviderObject() { return &subscriptionProvider(); }
    ContentNotifier *contentProviderObject() { return &contentProvider(); }
    AlbumNotifier *albumProviderObject() { return &albumProvider(); }
    SupportNotifier *supportProviderObject() { return &supportProvider(); }
    BackgroundVideoCache *backgroundVideoCacheProviderObject() { return &backgroundVideoCacheProvider(); }
};
