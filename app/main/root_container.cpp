/*
 * Each provider fills an empty member on its first call and returns the same object from then on,
 * so asking for one notifier also builds the service, API client and token store behind it.
 * Auto-play differs: the container holds it by a weak pointer and its callers own it.
 * authProvider() is the centre of the session wiring: it ties sign-out, expiry and forced logout
 * to the playback engine and to _resetAccountState(). Code that stops or empties state tests the
 * members directly, so that nothing is built for a session that is ending. The members are filled
 * without a lock, so providers must be called from one thread.
 */
#include "main/root_container.h"

#include "main/router_refresh_notifier.h"
#include "platform/platform_registry.h"
#include "providers/app_notifier.h"
#include "providers/app_settings_notifier.h"
#include "providers/auth_notifier.h"
#include "providers/auto_play_notifier.h"
#include "providers/notification_notifier.h"
#include "services/notification/notification_api.h"
#include "providers/playback/queue_cache.h"
#include "providers/playback_notifier.h"
#include "providers/tv_background_notifier.h"
#include "services/album/album_service.h"
#include "services/support/support_service.h"
#include "services/api/api_client.h"
#include "services/audio/lumo_audio_handler.h"
#include "services/auth/auth_service.h"
#include "services/auth/device_api.h"
#include "services/auth/token_manager.h"
#include "services/background/tv_background_api.h"
#include "services/music/music_service.h"
#include "services/push/notification_handler.h"
#include "services/push/push_service.h"
#include "services/schedule/play_schedule_service.h"
#include "services/content/content_service.h"
#include "services/store/store_service.h"
#include "services/subscription/subscription_service.h"
#include "utils/async.h"
#include "utils/web_url.h"
#include "utils/clock.h"
#include "utils/log.h"
#include "widgets/image_cache_factory.h"
#include "overlay/overlay_controller.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <stdexcept>

using namespace Qt::StringLiterals;

// Builds no service yet. The platform and what the services struct refers to are not owned and
// must outlive the container; the audio handler is taken over and may be null until
// audioHandlerProvider() is called.
RootContainer::RootContainer(PlatformRegistry &platform, AppConfig config, Timings timings,
                             std::unique_ptr<LumoAudioHandler> audioHandler, RootServices services, QObject *parent)
    : AppContainer(parent)
    , _platform(platform)
    , _config(std::move(config))
    , _timings(timings)
    , _audioHandler(std::move(audioHandler))
    , _services(services)
{
}

// Defaulted here and not in the header, because deleting the unique_ptr members needs the full
// definitions of classes that the header only forward-declares. Members go in reverse order of
// declaration, so moving one in the header changes the teardown.
RootContainer::~RootContainer() = default;

TokenManager &RootContainer::tokenManagerProvider()
{
    // qFatal ends the process, so the dereference below is not reached with null. The API client
    // is built over this store: without a keychain, the first service that needs the client stops
    // the application here.
    if (!_services.tokens)
        qFatal("the token store was read, but the platform registered no keychain");
    return *_services.tokens;
}

BackgroundVideoCache &RootContainer::backgroundVideoCacheProvider()
{
    if (!_videoCache) {
        _videoCache = std::make_unique<BackgroundVideoCache>(BackgroundVideoCache::defaultDirectory(),
                                                             _platform.videoPlayer());
        // Set in the same step as the creation, so that a caller never gets the cache without its
        // timeout.
        _videoCache->setTransferTimeout(_timings.videoTransferTimeout);
    }
    return *_videoCache;
}

ApiClient &RootContainer::apiClientProvider()
{
    // The client's onSessionExpired hook is not set here but in authProvider(), so the container
    // reacts to an expiry only once that has run.
    if (!_apiClient)
        _apiClient = std::make_unique<ApiClient>(tokenManagerProvider(), _config.apiBaseUrl, _timings);
    return *_apiClient;
}

AppNotifier &RootContainer::appProvider()
{
    if (!_appNotifier)
        _appNotifier = std::make_unique<AppNotifier>(_timings, clock());
    return *_appNotifier;
}

OverlayController &RootContainer::overlayProvider()
{
    if (!_overlay)
        _overlay = std::make_unique<OverlayController>(_services.tv);
    return *_overlay;
}

DeviceApi &RootContainer::deviceApiProvider()
{
    if (!_deviceApi)
        _deviceApi = std::make_unique<DeviceApi>(apiClientProvider());
    return *_deviceApi;
}

AuthService &RootContainer::authServiceProvider()
{
    if (!_authService)
        _authService = std::make_unique<AuthService>(apiClientProvider(), tokenManagerProvider());
    return *_authService;
}

PushService &RootContainer::pushServiceProvider()
{
    if (!_pushService)
        _pushService = std::make_unique<PushService>(deviceApiProvider(), _platform.pushPlatform(),
                                                     _platform.localNotifications());
    return *_pushService;
}

AuthNotifier &RootContainer::authProvider()
{
    // The early return also keeps the wiring below to a single run; a second connect would run
    // _resetAccountState() twice for one session end.
    if (_authNotifier)
        return *_authNotifier;
    _authNotifier = std::make_unique<AuthNotifier>(authServiceProvider());
    // Hands the stop back as a task, so that the notifier can wait for it. Expiry and forced
    // logout below use the variant that does not wait.
    _authNotifier->setBeforeSignOut([this] { return _stopPlaybackBeforeSignOut(); });
    // Every end, also of a session the state never showed as signed in (a
    // start-up restore refused while it looked up the store): what that
    // session left behind (its cached queue above all) must not reach the
    // next account.
    connect(_authNotifier.get(), &AuthNotifier::sessionEnded, this, [this] { _resetAccountState(); });

    // The order matters: the engine is told of the sign-out and auto-play is dropped before the
    // notifier changes its state, so that what reacts to that state finds playback already told.
    apiClientProvider().onSessionExpired = [this] {
        _stopPlaybackWithoutWaiting();
        invalidateAutoPlay();
        _authNotifier->onSessionExpired();
    };

    // pushServiceProvider() alone does not set the forced-logout hook; it is in place only after
    // this method has run.
    PushService &push = pushServiceProvider();
    _authNotifier->setPushService(&push);
    push.onForceLogout = [this](const QVariantMap &data) {
        // An absent key gives an invalid QVariant, whose type is not QString. So a missing message
        // and one of another kind, such as the number 5, both take the default text.
        const QVariant given = data.value(u"message"_s);
        const QString message = given.typeId() == QMetaType::QString
            ? given.toString()
            : u"다른 기기에서 로그인되어 세션이 종료되었습니다"_s;
        _stopPlaybackWithoutWaiting();
        invalidateAutoPlay();
        fireAndLog(lcAuth, _authNotifier->onForceLogout(message), u"강제 로그아웃 처리 실패 (무시): "_s);
    };
    return *_authNotifier;
}

LumoAudioHandler &RootContainer::audioHandlerProvider() const
{
    // Checked on use and not in the constructor: a container without a handler works until the
    // playback engine or another caller asks for it.
    if (!_audioHandler)
        throw std::logic_error("audioHandlerProvider must be overridden in main");
    return *_audioHandler;
}

Clock &RootContainer::clock()
{
    // Without an earlier setClock() the system clock is made here and owned by the container,
    // while a clock handed in stays the caller's. setClock() belongs before the first provider
    // that takes a clock: what was built earlier was given the earlier one.
    if (!_clock) {
        _systemClock = std::make_unique<SystemClock>();
        _clock = _systemClock.get();
    }
    return *_clock;
}

PlaybackNotifier &RootContainer::playbackProvider()
{
    if (_playback)
        return *_playback;
    // Checked before the engine is built, so a throw leaves _playback empty and the next call runs
    // the same check again.
    AudioPlayer *player = _platform.audioPlayer();
    if (!player)
        throw std::logic_error("the platform registered no audio player");
    AuthNotifier &auth = authProvider();
    // wifiOnly is a function and not a value, so each call reads the setting as it is then. The
    // first call may also build the settings notifier.
    _playback = std::make_unique<PlaybackNotifier>(PlaybackEnvironment{
        .music = musicServiceProvider(),
        .audioHandler = audioHandlerProvider(),
        .deviceApi = deviceApiProvider(),
        .tokens = tokenManagerProvider(),
        .player = *player,
        .clock = clock(),
        .timings = _timings,
        .preferences = _platform.preferences(),
        .connectivity = _platform.connectivity(),
        .audioSession = _platform.audioSession(),
        .wakeLock = _platform.wakeLock(),
        .wifiOnly = [this] { return appSettingsProvider().state().wifiOnly; },
        .prefetchImage = [this](const QUrl &url) { _prefetchImage(url); },
    });
    // The engine is built with the root view, often before anyone signs in:
    // it follows the sign-in from here on.
    connect(&auth, &AuthNotifier::stateChanged, _playback.get(),
            [engine = _playback.get()](const AuthState &, const AuthState &current) {
                // Runs on each state change, also when the flag is the same as before. The engine
                // is the connection's context object, so the connection ends with it and the raw
                // pointer is not used afterwards.
                engine->setSignedIn(current.isAuthenticated);
            });
    // The connection reports later changes only; an account already signed in when the engine is
    // built reaches it through this call.
    _playback->setSignedIn(auth.isAuthenticated());
    return *_playback;
}

void RootContainer::_prefetchImage(const QUrl &url)
{
    if (!isWebUrl(url))
        return;
    // The factory is a temporary needed just for create(). The manager is kept as a plain pointer,
    // with the container passed as its parent, and serves all later prefetches.
    if (!_imageNetwork)
        _imageNetwork = ImageCacheFactory(ImageCacheFactory::defaultDirectory()).create(this);
    QNetworkReply *reply = _imageNetwork->get(QNetworkRequest(url));
    // The body and any error go unread, since the request is made for the cache alone. finished
    // also comes after a failure, so the reply is deleted either way; otherwise replies would pile
    // up on the manager.
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

StoreService &RootContainer::storeServiceProvider()
{
    if (!_storeService)
        _storeService = std::make_unique<StoreService>(apiClientProvider(), tokenManagerProvider());
    return *_storeService;
}

StoreNotifier &RootContainer::storeProvider()
{
    if (!_store)
        _store = std::make_unique<StoreNotifier>(storeServiceProvider());
    return *_store;
}

ContentService &RootContainer::contentServiceProvider()
{
    if (!_contentService)
        _contentService = std::make_unique<ContentService>(apiClientProvider());
    return *_contentService;
}

ContentNotifier &RootContainer::contentProvider()
{
    if (!_content)
        _content = std::make_unique<ContentNotifier>(contentServiceProvider(), clock());
    return *_content;
}

AlbumService &RootContainer::albumServiceProvider()
{
    if (!_albumService)
        _albumService = std::make_unique<AlbumService>(apiClientProvider());
    return *_albumService;
}

AlbumNotifier &RootContainer::albumProvider()
{
    if (!_albums)
        _albums = std::make_unique<AlbumNotifier>(albumServiceProvider());
    return *_albums;
}

SupportService &RootContainer::supportServiceProvider()
{
    if (!_supportService)
        _supportService = std::make_unique<SupportService>(apiClientProvider());
    return *_supportService;
}

SupportNotifier &RootContainer::supportProvider()
{
    if (!_support)
        _support = std::make_unique<SupportNotifier>(supportServiceProvider());
    return *_support;
}

// Runs on AuthNotifier::sessionEnded and tests members instead of calling providers, so it builds
// no notifier. Without an engine, a queue stored by an earlier run may still lie in the
// preferences, so it is cleared there directly. A new notifier that holds account data needs its
// own line here.
void RootContainer::_resetAccountState()
{
    // What the account had open (a notice, an inquiry's reply, a question,
    // a snack bar) does not cover the login screen. This hook runs before
    // anything else hears of the session's end, so the session-end dialog,
    // which the login screen opens once it is shown, comes after it and stays.
    if (_overlay)
        _overlay->closeAll();
    // The queue cached for the next start is the account's too: the next
    // sign-in restores its own, or loads the server's.
    if (_playback)
        _playback->forgetCachedQueue();
    else
        QueueCache(_platform.preferences()).clear();
    // Only what was built has anything to empty.
    if (_store)
        _store->reset();
    if (_onboarding)
        _onboarding->resetChoices();
    if (_subscription)
        _subscription->reset();
    if (_albums)
        _albums->reset();
    if (_notifications)
        _notifications->reset();
    if (_support)
        _support->reset();
}

SubscriptionService &RootContainer::subscriptionServiceProvider()
{
    if (!_subscriptionService)
        _subscriptionService = std::make_unique<SubscriptionService>(apiClientProvider());
    return *_subscriptionService;
}

SubscriptionNotifier &RootContainer::subscriptionProvider()
{
    if (!_subscription)
        _subscription = std::make_unique<SubscriptionNotifier>(subscriptionServiceProvider());
    return *_subscription;
}

MusicService &RootContainer::musicServiceProvider()
{
    if (!_musicService)
        _musicService = std::make_unique<MusicService>(apiClientProvider());
    return *_musicService;
}

AppSettingsNotifier &RootContainer::appSettingsProvider()
{
    if (_appSettings)
        return *_appSettings;
    // Stays empty on a platform without an alarm scheduler, so the settings notifier has to cope
    // with a null schedule.
    std::shared_ptr<PlayScheduleService> schedule;
    if (AlarmScheduler *alarms = _platform.alarmScheduler())
        schedule = std::make_shared<PlayScheduleService>(*alarms, clock());
    _appSettings = std::make_unique<AppSettingsNotifier>(apiClientProvider(), tokenManagerProvider(),
                                                         _platform.preferences(), std::move(schedule));
    return *_appSettings;
}

TvBackgroundApi &RootContainer::tvBackgroundApiProvider()
{
    if (!_tvBackgroundApi)
        _tvBackgroundApi = std::make_unique<TvBackgroundApi>(apiClientProvider());
    return *_tvBackgroundApi;
}

TvBackgroundNotifier &RootContainer::tvBackgroundProvider()
{
    if (_tvBackground)
        return *_tvBackground;
    AuthNotifier &auth = authProvider();
    // The present sign-in goes in through the constructor, because the connection below reports
    // only later changes.
    _tvBackground = std::make_unique<TvBackgroundNotifier>(tvBackgroundApiProvider(), _platform.preferences(),
                                                           auth.isAuthenticated());
    // The default selection waits for an account: it follows the sign-in.
    connect(&auth, &AuthNotifier::stateChanged, _tvBackground.get(),
            [backgrounds = _tvBackground.get()](const AuthState &, const AuthState &current) {
                backgrounds->setSignedIn(current.isAuthenticated);
            });
    return *_tvBackground;
}

NotificationNotifier &RootContainer::notificationProvider()
{
    if (!_notifications)
        _notifications = std::make_unique<NotificationNotifier>(notificationApiProvider(), clock());
    return *_notifications;
}

NotificationHandler &RootContainer::notificationHandlerProvider()
{
    if (!_notificationHandler) {
        // The lambdas keep this reference. That holds because _router is never replaced and is
        // declared before _notificationHandler, so it is destroyed after it.
        AppRouter &router = routerProvider();
        NotificationHandler::Navigation navigation{
            .go = [&router](const QString &location) { router.go(location); },
            .push = [&router](const QString &location) { router.push(location); },
        };
        _notificationHandler =
            std::make_unique<NotificationHandler>(std::move(navigation), _platform.urlOpener(), _config.webBaseUrl);
    }
    return *_notificationHandler;
}

NotificationApi &RootContainer::notificationApiProvider()
{
    if (!_notificationApi)
        _notificationApi = std::make_unique<NotificationApi>(apiClientProvider());
    return *_notificationApi;
}

OnboardingNotifier &RootContainer::onboardingProvider()
{
    if (!_onboarding)
        _onboarding = std::make_unique<OnboardingNotifier>(_platform.preferences(), storeServiceProvider());
    return *_onboarding;
}

AppRouter &RootContainer::routerProvider()
{
    if (_router)
        return *_router;
    AuthNotifier &auth = authProvider();
    OnboardingNotifier &onboarding = onboardingProvider();
    _router = std::make_unique<AppRouter>(RouteTable::forPlatform(_services.tv), [&auth, &onboarding] {
        // Read afresh on each call and filled by position: signed in, new user, welcome seen. A
        // returning user who is signed in and has seen the welcome gives {true, false, true}.
        return RedirectState{auth.isAuthenticated(), auth.isNewUser(), onboarding.hasSeenWelcome()};
    });
    // Needs no member: the router is its parent and deletes it, and the router goes before the two
    // notifiers it listens to.
    auto *refresh = new RouterRefreshNotifier(auth, onboarding, _router.get());
    connect(refresh, &RouterRefreshNotifier::refresh, _router.get(), &AppRouter::refresh);
    return *_router;
}

std::shared_ptr<AutoPlayNotifier> RootContainer::autoPlayProvider()
{
    auto notifier = _autoPlay.lock();
    if (!notifier) {
        // Unlike wifiOnly in the playback environment, enabled is read once, when the notifier is
        // built.
        notifier = std::make_shared<AutoPlayNotifier>(AutoPlayEnvironment{
            .playback = playbackProvider(),
            .clock = clock(),
            .delay = _timings.autoPlayDelay,
            .enabled = appSettingsProvider().state().autoPlay,
        });
        // Kept weak, so the notifier lives as long as its holders. With two of them it goes when
        // the second lets go; lock() then gives null and the next call builds a new one.
        _autoPlay = notifier;
    }
    return notifier;
}

void RootContainer::invalidateAutoPlay()
{
    // Other holders may keep the notifier alive past this call, so it is told directly and not
    // just forgotten.
    if (const auto notifier = _autoPlay.lock())
        notifier->discard();
    // Without this, autoPlayProvider() would go on handing out the discarded notifier while anyone
    // still holds it.
    _autoPlay.reset();
}

void RootContainer::_stopPlaybackWithoutWaiting()
{
    // Signing out never waits for, or fails with, the player. An engine
    // not built yet has nothing to stop; building it now would only load a
    // queue for a session that is ending.
    if (_playback)
        _playback->setSignedIn(false);
}

// Without an engine the coroutine ends without suspending, so the sign-out is not held up.
QCoro::Task<> RootContainer::_stopPlaybackBeforeSignOut()
{
    // An engine not built yet has played nothing.
    if (_playback)
        co_await _playback->stopBeforeSignOut();
}

std::vector<StartupRestore> RootContainer::startupRestores()
{
    // Nothing is built or loaded until an entry's function is called, and the functions capture
    // the container, so it must outlive them. The first goes through authProvider(), which wires
    // the session hooks before the stored session is checked; a session refused there is cleaned
    // up too.
    return {
        {u"인증 상태 복원 실패 (무시): "_s, [this] { return authProvider().checkAuthStatus(); }},
        {u"Welcome 플래그 로드 실패 (무시): "_s, [this] { return onboardingProvider().loadWelcomeFlag(); }},
        // Built here, the notifier loads them at once: the restore waits for that one load.
        {u"설정 로드 실패 (무시): "_s, [this] { return appSettingsProvider().ensureLoaded(); }},
    };
}
