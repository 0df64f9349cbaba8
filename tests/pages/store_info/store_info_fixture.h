#pragma once

#include "auth_fixture.h"
#include "task_wait.h"
#include "virtual_clock.h"

#include "config/app_router.h"
#include "config/timings.h"
#include "pages/store_info/store_info_controller.h"
#include "providers/app_notifier.h"
#include "providers/store_notifier.h"
#include "services/store/store_service.h"
#include "overlay/overlay_controller.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The store information screen of code 1234's account (who has a store) on
// the loopback server: the store state, the overlay, the toast and a router
// signed in, with the screen pushed above the home tab.
struct StoreInfoFixture : AuthFixture {
    StoreInfoFixture()
    {
        wait(service.verifyDeviceCode(QStringLiteral("1234")));
        QObject::connect(&notifier, &StoreNotifier::stateChanged, [this](const StoreState &, const StoreState &current) {
            if (current.errorMessage)
                publishedErrors << *current.errorMessage;
        });
    }

    StoreService stores{api, tokens};
    StoreNotifier notifier{stores};
    OverlayController overlay;
    VirtualClock clock;
    AppNotifier toast{Timings{}, clock};
    AppRouter router{RouteTable::desktop(), [] { return RedirectState{true, false, true}; }};
    QSignalSpy snackBars{&overlay, &OverlayController::snackBarChanged};
    QStringList publishedErrors;
    std::unique_ptr<StoreInfoController> controller;

    // The screen's controller as the page builds it, pushed above the home tab.
    StoreInfoController &makeScreen()
    {
        router.push(QStringLiteral("/store-info"));
        controller = std::make_unique<StoreInfoController>(notifier, overlay, toast, &router);
        return *controller;
    }

    // ... and opened, as the page does once it is on screen.
    StoreInfoController &openScreen()
    {
        makeScreen().open();
        return *controller;
    }

    // Waits until the opening's loads have ended.
    bool settled()
    {
        return QTest::qWaitFor([this] { return !notifier.state().presets.isEmpty() && !notifier.isLoading(); });
    }

    void holdStore() { wait(notifier.fetchMyStore()); }

    // 1234's store as the server holds it at first.
    QJsonObject storeJson()
    {
        for (const DemoAccount &account : server.demo().accounts()) {
            if (account.code == QStringLiteral("1234"))
                return account.storeJson();
        }
        return {};
    }

    // The next answer to GET /stores/me: 1234's store with these members over it.
    void answerStoreWith(const QJsonObject &members)
    {
        QJsonObject store = storeJson();
        for (auto it = members.begin(); it != members.end(); ++it)
            store.insert(it.key(), it.value());
        server.enqueue("GET", DevServer::api(QStringLiteral("/stores/me")), DevAnswer::data(store));
    }

    // Requests for the store itself (GET /stores/...).
    qsizetype storeReads() const
    {
        qsizetype count = 0;
        for (const DevRequest &request : server.requests()) {
            if (request.method == "GET" && request.path.startsWith(DevServer::api(QStringLiteral("/stores"))))
                ++count;
        }
        return count;
    }

    QList<DevRequest> puts() const { return server.requestsTo("PUT", DevServer::api(QStringLiteral("/stores/store-1234"))); }
};
