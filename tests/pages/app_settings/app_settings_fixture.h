#pragma once

#include "content_screen_fixture.h"
#include "fake_platform.h"
#include "idle_wait.h"
#include "task_wait.h"

#include "pages/app_settings/app_settings_controller.h"
#include "providers/app_notifier.h"
#include "providers/app_settings_notifier.h"
#include "services/window/background_mode_service.h"
#include "services/window/keyboard_hub.h"

#include <QTest>

#include <memory>

// The application settings screen over the application's container, signed
// in as the demo store 1234 (its settings in memory), with a background-mode
// service of its own on a fake window, so that each test starts in window
// mode.
struct AppSettingsFixture : ContentScreenFixture {
    FakeWindowManager windowManager;
    KeyboardHub keyboard;
    BackgroundModeService mode{keyboard};
    std::unique_ptr<AppSettingsController> controller;

    AppSettingsFixture()
    {
        mode.initialize(&windowManager);
        // The settings' first load pulls the server's switches; the tests
        // start once they have come.
        settings();
        if (!QTest::qWaitFor([this] { return !server.requestsTo("GET", settingsPath()).isEmpty(); }))
            qWarning("the settings' server pull did not come");
        idle(*this);
        server.clearRequests();
    }

    static QString settingsPath() { return DevServer::api(QStringLiteral("/notification-settings")); }

    AppSettingsNotifier &settings() { return container->appSettingsProvider(); }
    AppNotifier &app() { return container->appProvider(); }

    AppSettingsController &openScreen()
    {
        controller = std::make_unique<AppSettingsController>(settings(), mode, app(), overlay(), &router());
        return *controller;
    }
};
