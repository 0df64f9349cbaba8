#pragma once

#include "content_screen_fixture.h"
#include "task_wait.h"

#include "providers/album_notifier.h"
#include "services/album/album_service.h"

#include <QStringList>

// The content screens' fixture with the album state of the demo store 1234:
// albums made on the server behind the notifier's back, and the requests
// the album screens send.
struct AlbumScreenFixture : ContentScreenFixture {
    AlbumNotifier &albums() { return container->albumProvider(); }
    const AlbumState &albumState() { return albums().state(); }

    // An album made on the server, with the demo songs given; its id.
    QString serverAlbum(const QString &name, const QStringList &songs = {})
    {
        AlbumService &service = container->albumServiceProvider();
        const QString id = wait(service.createAlbum(name)).albumId;
        for (const QString &song : songs)
            wait(service.addSong(id, song));
        server.clearRequests();
        return id;
    }

    // As grab(), for tests that add the icons' font before any text is laid
    // out: a font added while texts are shown drops the engines they use,
    // and Qt 6.4 then crashes laying out some of them again under xcb.
    void screenshot(const QString &name)
    {
        saveScreenshot(view, name, 600);
    }

    qsizetype listFetches() const { return requests(QStringLiteral("/albums")); }
    qsizetype detailFetches(const QString &albumId) const { return requests(QStringLiteral("/albums/") + albumId); }
    QString albumPath(const QString &albumId) const { return DevServer::api(QStringLiteral("/albums/") + albumId); }
};
