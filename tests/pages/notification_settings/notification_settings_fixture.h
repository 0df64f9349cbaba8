#pragma once

#include "auth_fixture.h"
#include "task_wait.h"
#include "virtual_clock.h"

#include "config/timings.h"
#include "pages/notification_settings/notification_settings_controller.h"
#include "providers/app_notifier.h"
#include "providers/notification_notifier.h"
#include "services/notification/notification_api.h"

#include <QJsonObject>
#include <QTest>

#include <memory>

// The notification settings screen of code 1234's account on the loopback
// server: the notification state and the toast, and the screen's controller
// as the page builds and opens it. Requests are counted from the sign-in's
// end.
struct NotificationSettingsFixture : AuthFixture {
    NotificationSettingsFixture()
    {
        wait(service.verifyDeviceCode(QStringLiteral("1234")));
        server.clearRequests();
    }

    VirtualClock clock;
    NotificationApi notificationApi{api};
    NotificationNotifier notifications{notificationApi, clock};
    AppNotifier toast{Timings{}, clock};
    std::unique_ptr<NotificationSettingsController> controller;

    // The screen as the page builds it; open() is what its first frame does.
    NotificationSettingsController &makeScreen()
    {
        controller = std::make_unique<NotificationSettingsController>(notifications, toast);
        return *controller;
    }

    NotificationSettingsController &openScreen()
    {
        makeScreen().open();
        return *controller;
    }

    void closeScreen() { controller.reset(); }

    bool settled()
    {
        return QTest::qWaitFor([this] { return !notifications.state().isSettingsLoading; });
    }

    // Switches changed on the server behind this screen's back (as the
    // application settings do, one at a time).
    void serverChanges(const QJsonObject &switches)
    {
        wait(notificationApi.updatePartialSettings(switches));
        server.clearRequests();
    }

    static QString path() { return DevServer::api(QStringLiteral("/notification-settings")); }
    QList<DevRequest> puts() const { return server.requestsTo("PUT", path()); }
    QJsonObject lastPut() const { return puts().isEmpty() ? QJsonObject() : puts().last().json().toObject(); }
};
