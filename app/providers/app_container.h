#pragma once

#include "config/app_config.h"
#include "config/timings.h"
#include "providers/app_notifier.h"
#include "providers/startup_restore.h"
#include "widgets/overlay/overlay_controller.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

class ApiClient;
class LumoAudioHandler;
class PlatformRegistry;

// The application's one state container: it builds every shared service and
// notifier on first use and keeps it until the application ends. Accessors
// are named after the providers they stand for.
class AppContainer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the start-up")
    Q_PROPERTY(AppNotifier *appProvider READ appProviderObject CONSTANT)
    Q_PROPERTY(OverlayController *overlayProvider READ overlayProviderObject CONSTANT)

public:
    AppContainer(PlatformRegistry &platform, AppConfig config, Timings timings,
                 std::unique_ptr<LumoAudioHandler> audioHandler, QObject *parent = nullptr);
    ~AppContainer() override;

    PlatformRegistry &platform() const { return _platform; }
    const AppConfig &config() const { return _config; }
    const Timings &timings() const { return _timings; }

    ApiClient &apiClientProvider();
    AppNotifier &appProvider();
    // The in-panel host of dialogs, sheets, the snack bar and the toast.
    OverlayController &overlayProvider();
    LumoAudioHandler &audioHandlerProvider() const { return *_audioHandler; }

    // The restores of stored state that the start-up runs, in order.
    std::vector<StartupRestore> startupRestores();

private:
    AppNotifier *appProviderObject() { return &appProvider(); }
    OverlayController *overlayProviderObject() { return &overlayProvider(); }

    PlatformRegistry &_platform;
    AppConfig _config;
    Timings _timings;
    std::unique_ptr<LumoAudioHandler> _audioHandler;
    std::unique_ptr<ApiClient> _apiClient;
    std::unique_ptr<AppNotifier> _appNotifier;
    std::unique_ptr<OverlayController> _overlay;
};
