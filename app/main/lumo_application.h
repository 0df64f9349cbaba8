#pragma once

#include "config/app_config.h"
#include "config/timings.h"
#include "main/bootstrap_app.h"
#include "services/window/background_mode_service.h"
#include "services/window/keyboard_hub.h"

#include <QCoroTask>
#include <QObject>

#include <memory>

class ImageCacheFactory;
class QGuiApplication;
class QQuickView;
class PlatformRegistry;
class TokenManager;

// The library's entry and the top of its composition root: fixes the window,
// sets the TV flag, starts the background mode and shows the start-up view.
// It owns what lives for the whole run and must exist before the container
// (the token store, the key hub, the background mode, the TV flag) and hands
// it to the start-up, which builds the container over it. The host builds
// the window and the platform services; everything after that happens here.
class LumoApplication : public QObject {
    Q_OBJECT
public:
    LumoApplication(QQuickView &window, PlatformRegistry &platform, AppConfig config = AppConfig::fromBuild(),
                    Timings timings = {}, BootstrapApp::RestoreSource restores = {}, QObject *parent = nullptr);
    ~LumoApplication() override;

    QCoro::Task<> main();
    BootstrapApp *bootstrap() const { return _bootstrap.get(); }

    // What the host's main() calls: runs the entry, then the event loop.
    static int run(QGuiApplication &app, QQuickView &window, PlatformRegistry &platform);

private:
    void _initializeUiBinding();

    QQuickView &_window;
    PlatformRegistry &_platform;
    AppConfig _config;
    Timings _timings;
    BootstrapApp::RestoreSource _restores;
    // None without a keychain.
    std::unique_ptr<TokenManager> _tokens;
    KeyboardHub _keyboard;
    BackgroundModeService _backgroundMode{_keyboard};
    bool _tv = false;
    std::unique_ptr<ImageCacheFactory> _imageCache;
    std::unique_ptr<BootstrapApp> _bootstrap;
};
