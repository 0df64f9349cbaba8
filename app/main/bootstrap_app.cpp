/*
 * Runs start-up as one coroutine: native services first, then the container, the restores, the
 * update check and finally the ready signal. A step that throws is logged and the next one goes
 * on, so a failing service does not hold back the root view.
 */
#include "main/bootstrap_app.h"

#include "platform/audio_session.h"
#include "platform/media_session.h"
#include "platform/platform_registry.h"
#include "platform/push_platform.h"
#include "platform/updater.h"
#include "main/root_container.h"
#include "services/audio/lumo_audio_handler.h"
#include "utils/async.h"
#include "utils/log.h"

#include <QPointer>

BootstrapApp::BootstrapApp(PlatformRegistry &platform, AppConfig config, Timings timings, RootServices services,
                           RestoreSource restores, QObject *parent)
    : QObject(parent)
    , _platform(platform)
    , _config(std::move(config))
    , _timings(timings)
    , _services(services)
    , _restores(restores ? std::move(restores) : RestoreSource(&RootContainer::startupRestores))
{
}

BootstrapApp::~BootstrapApp() = default;

// Call it once, after setClock: each call runs the whole sequence and puts a new container in
// place.
void BootstrapApp::start()
{
    fireAndLog(lcStartup, _initializeApp(), QStringLiteral("앱 초기화 실패 (무시): "));
}

SplashTimings BootstrapApp::splashTimings() const
{
    return SplashTimings::from(_timings);
}

namespace {

// Takes the restore by value so that the coroutine's frame owns it while it is suspended. Catching
// here keeps one failure from affecting the other restores.
QCoro::Task<> runRestore(StartupRestore restore)
{
    try {
        co_await restore.run();
    } catch (...) {
        qCWarning(lcStartup).noquote() << restore.failureLog + describeCurrentException();
    }
}

} // namespace

QCoro::Task<> BootstrapApp::_initializeApp()
{
    // This object may be destroyed during any wait, so self is checked after each one before a
    // member is touched.
    QPointer<BootstrapApp> self(this);

    if (auto *push = _platform.pushPlatform()) {
        try {
            co_await push->initialize();
        } catch (...) {
            qCWarning(lcStartup).noquote() << QStringLiteral("푸시 초기화 실패 (무시): ")
                    + describeCurrentException();
        }
        if (!self)
            co_return;
    }

    if (auto *session = _platform.audioSession()) {
        try {
            co_await session->configureForMusic();
        } catch (...) {
            qCWarning(lcStartup).noquote() << QStringLiteral("오디오 세션 초기화 실패: ")
                    + describeCurrentException();
        }
        if (!self)
            co_return;
    }

    // The media session gets a raw pointer to the handler. Moving the unique_ptr into the
    // container later does not change that address.
    auto handler = std::make_unique<LumoAudioHandler>();
    if (auto *mediaSession = _platform.mediaSession()) {
        try {
            co_await mediaSession->initialize(MediaSessionConfig(), handler.get());
        } catch (...) {
            qCWarning(lcStartup).noquote() << QStringLiteral("미디어 세션 초기화 실패, 기본 핸들러 사용: ")
                    + describeCurrentException();
            // The system's controls are then not connected; playback still works.
            handler = std::make_unique<LumoAudioHandler>();
        }
        if (!self)
            co_return;
    }

    auto container = std::make_unique<RootContainer>(_platform, _config, _timings, std::move(handler), _services);
    if (_clock)
        container->setClock(*_clock);

    // A QCoro task starts running when it is created, so the restores are already under way, side
    // by side, before the wait begins.
    std::vector<QCoro::Task<>> restores;
    for (auto &restore : _restores(*container))
        restores.push_back(runRestore(std::move(restore)));
    // The container must outlive restores that outlast the time-out, so it is
    // kept from here on, before the wait.
    _container = std::move(container);
    const bool finished = co_await whenAllWithin(std::move(restores), _timings.restoreTimeout, _container->clock());
    if (!self)
        co_return;
    // Running out of time is only logged; start-up goes on with whatever has been restored by
    // then.
    if (!finished)
        qCWarning(lcStartup) << "앱 초기화 타임아웃 (5초 초과, 무시하고 진행)";

    if (auto *updater = _platform.updater()) {
        try {
            updater->setFeedUrl(_config.updateFeedUrl());
            updater->setScheduledCheckInterval(_timings.updateCheckInterval);
            updater->checkForUpdatesInBackground();
            qCDebug(lcStartup) << "[Update] 백그라운드 업데이트 확인 시작";
        } catch (...) {
            qCWarning(lcStartup).noquote() << QStringLiteral("업데이트 확인 설정 실패 (무시): ")
                    + describeCurrentException();
        }
    }

    // Set before the signal, because container() gives null until then and the view reads it on
    // readyChanged.
    _ready = true;
    Q_EMIT readyChanged();
}
