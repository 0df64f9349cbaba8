/*
 * Lends out shared objects that are built the first time their accessor is called and then owned
 * here. The null checks take no lock, so the accessors belong on one thread.
 */
#include "providers/app_container.h"

#include "platform/platform_registry.h"
#include "providers/app_notifier.h"
#include "services/api/api_client.h"
#include "services/audio/lumo_audio_handler.h"
#include "services/auth/token_manager.h"
#include "utils/log.h"
#include "widgets/overlay/overlay_controller.h"

// The platform registry is only referenced and must outlive the container. The audio handler is
// taken over and must not be null, since its accessor dereferences it.
AppContainer::AppContainer(PlatformRegistry &platform, AppConfig config, Timings timings,
                           std::unique_ptr<LumoAudioHandler> audioHandler, QObject *parent)
    : QObject(parent)
    , _platform(platform)
    , _config(std::move(config))
    , _timings(timings)
    , _audioHandler(std::move(audioHandler))
{
}

// Defined where ApiClient and LumoAudioHandler are complete types, which unique_ptr needs to
// delete them; the header only declares both.
AppContainer::~AppContainer() = default;

ApiClient &AppContainer::apiClientProvider()
{
    if (!_apiClient)
        _apiClient = std::make_unique<ApiClient>(TokenManager::instance(), _config.apiBaseUrl, _timings);
    return *_apiClient;
}

AppNotifier &AppContainer::appProvider()
{
    if (!_appNotifier)
        _appNotifier = std::make_unique<AppNotifier>(_timings);
    return *_appNotifier;
}

OverlayController &AppContainer::overlayProvider()
{
    if (!_overlay)
        _overlay = std::make_unique<OverlayController>();
    return *_overlay;
}

std::vector<StartupRestore> AppContainer::startupRestores()
{
    // The sign-in, welcome-flag and settings restores join here as their
    // features land; until then each one only says that it has nothing to do.
    const auto standIn = [](const char *what) {
        // The body never suspends, so the captured text is read while the closure still exists. A
        // body that waits would have to copy it first.
        return [what]() -> QCoro::Task<> {
            qCDebug(lcStartup).noquote() << QStringLiteral("[Startup] 복원할 것 없음: ") + QString::fromUtf8(what);
            co_return;
        };
    };
    return {
        {QStringLiteral("인증 상태 복원 실패 (무시): "), standIn("인증 상태")},
        {QStringLiteral("Welcome 플래그 로드 실패 (무시): "), standIn("Welcome 플래그")},
        {QStringLiteral("설정 로드 실패 (무시): "), standIn("설정")},
    };
}
