#pragma once

#include "config/app_config.h"
#include "config/timings.h"
#include "main/root_container.h"
#include "main/root_services.h"
#include "pages/splash_timings.h"
#include "providers/startup_restore.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <vector>

class Clock;
class PlatformRegistry;

// The start-up view's logic: shows the splash while it initialises the native
// services, creates the state container and restores the stored state, then
// becomes ready and the view shows the root view. There is no way back.
class BootstrapApp : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application entry")
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(AppContainer *container READ containerObject NOTIFY readyChanged)
    Q_PROPERTY(SplashTimings splashTimings READ splashTimings CONSTANT)

public:
    // Where the restores come from; by default the container's own.
    using RestoreSource = std::function<std::vector<StartupRestore>(RootContainer &)>;

    // services: what the entry owns, handed to the container.
    BootstrapApp(PlatformRegistry &platform, AppConfig config, Timings timings, RootServices services,
                 RestoreSource restores = {}, QObject *parent = nullptr);
    ~BootstrapApp() override;

    // The container's clock, which also bounds the restores' wait; the
    // system's unless another is given before start().
    void setClock(Clock &clock) { _clock = &clock; }

    // Runs the start-up sequence; nobody waits for it.
    void start();

    bool ready() const { return _ready; }
    RootContainer *container() const { return _ready ? _container.get() : nullptr; }
    SplashTimings splashTimings() const;

Q_SIGNALS:
    void readyChanged();

private:
    AppContainer *containerObject() const { return container(); }
    QCoro::Task<> _initializeApp();

    PlatformRegistry &_platform;
    AppConfig _config;
    Timings _timings;
    RootServices _services;
    RestoreSource _restores;
    Clock *_clock = nullptr;
    std::unique_ptr<RootContainer> _container;
    bool _ready = false;
};
