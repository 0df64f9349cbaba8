#pragma once

#include "auth_fixture.h"
#include "task_wait.h"
#include "virtual_clock.h"

#include "config/app_router.h"
#include "config/timings.h"
#include "pages/create_album/create_album_controller.h"
#include "providers/album_notifier.h"
#include "providers/app_notifier.h"
#include "services/album/album_service.h"

#include <QJsonObject>
#include <QTest>

#include <memory>
#include <optional>

// The create-album screen of code 1234's account on the loopback server:
// the album state, the toast and a signed-in router on the home tab. The
// screen is pushed for its result, as the album flows push it.
struct CreateAlbumFixture : AuthFixture {
    CreateAlbumFixture() { wait(service.verifyDeviceCode(QStringLiteral("1234"))); }

    AlbumService albums{api};
    AlbumNotifier notifier{albums};
    VirtualClock clock;
    AppNotifier toast{Timings{}, clock};
    AppRouter router{RouteTable::desktop(), [] { return RedirectState{true, false, true}; }};
    std::optional<QCoro::Task<QVariant>> result;
    std::unique_ptr<CreateAlbumController> controller;

    // The screen's controller as the page builds it, on the create route
    // (no id) or the rename route of that id as the location holds it.
    CreateAlbumController &openScreen(const QString &albumId = {})
    {
        const QString location = albumId.isEmpty() ? QStringLiteral("/create-album")
                                                   : QStringLiteral("/edit-album/") + albumId;
        result.emplace(router.pushForResult(location));
        controller = std::make_unique<CreateAlbumController>(notifier, toast, &router, albumId);
        return *controller;
    }

    // The screen's result once it has closed.
    QVariant closedWith()
    {
        QVariant value = wait(std::move(*result));
        result.reset();
        return value;
    }

    // An album made on the server and listed, as the album tab lists it.
    QString listedAlbum(const QString &name)
    {
        const QString id = wait(albums.createAlbum(name)).albumId;
        wait(notifier.fetchAlbums());
        return id;
    }

    QString postPath() const { return DevServer::api(QStringLiteral("/albums")); }
    QString albumPath(const QString &id) const { return DevServer::api(QStringLiteral("/albums/") + id); }
    QList<DevRequest> writes() const
    {
        QList<DevRequest> found;
        for (const DevRequest &request : server.requests()) {
            if ((request.method == "POST" || request.method == "PUT")
                && request.path.startsWith(DevServer::api(QStringLiteral("/albums"))))
                found << request;
        }
        return found;
    }
};
