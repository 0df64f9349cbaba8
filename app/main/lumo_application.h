#pragma once

#include "config/app_config.h"
#include "config/timings.h"
#include "main/bootstrap_app.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <memory>

class ImageCacheFactory;
class QGuiApplication;
class QQuickView;
class PlatformRegistry;

// The library's entry: fixes the window, sets the TV flag, starts the
// background mode and shows the start-up view. The host builds the window and
// the platform services; everything after that happens here.
class LumoApplication : public QObject {
    Q_OBJECT
public:
    LumoApplication(QQuickView &window, PlatformRegistry &platform, AppConfig config = AppConfig::fromBuild(),
                    Timings timings = {}, BootstrapApp::RestoreSource restores = {}, QObject *parent = nullptr);
    ~LumoApplication() override;

    QCoro::Task<> main();
    BootstrapApp *bootstrap() const { return _bootstrap; }

    // What the host's main() calls: runs the entry, then the event loop.
    static int run(QGuiApplication &app, QQuickView &window, PlatformRegistry &platform);

private:
    void _initializeUiBinding();

    QQuickView &_window;
    PlatformRegistry &_platform;
    AppConfig _config;
    Timings _timings;
    BootstrapApp::RestoreSource _restores;
    QPointer<BootstrapApp> _bootstrap;
    std::unique_ptr<ImageCacheFactory> _imageCache;
};
