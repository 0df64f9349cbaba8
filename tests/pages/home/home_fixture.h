#pragma once

#include "router_view_fixture.h"
#include "row_property.h"
#include "task_wait.h"

#include "models/lumolist_card.h"
#include "pages/home/home_page_controller.h"
#include "providers/content_notifier.h"
#include "providers/store_notifier.h"

#include <QAbstractItemModel>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <memory>

// A lumolist as the theme rows list it: "a" is named "List a".
inline QJsonObject themeEntry(const QString &id, int songs = 3)
{
    return QJsonObject{{QStringLiteral("playlist_id"), id},
                       {QStringLiteral("playlist_name"), QStringLiteral("List ") + id},
                       {QStringLiteral("song_count"), songs}};
}

// A theme of the given lumolists: theme("t", {"a", "b"}).
inline QJsonObject theme(const QString &id, const QStringList &lumolists)
{
    QJsonArray entries;
    for (const QString &lumolist : lumolists)
        entries.append(themeEntry(lumolist));
    return QJsonObject{{QStringLiteral("theme_id"), id},
                       {QStringLiteral("theme_name"), QStringLiteral("Theme ") + id},
                       {QStringLiteral("lumolists"), entries}};
}

// One property of a row, by its name.
inline QVariant cell(const QAbstractItemModel *model, int row, const QString &property)
{
    return rowProperty(*model, row, property.toUtf8());
}

// The ids of a row's lumolists, in the order shown.
inline QStringList lumolistIds(const QVariant &lumolists)
{
    QStringList ids;
    for (const LumolistCard &card : lumolists.value<QList<LumolistCard>>())
        ids << card.id;
    return ids;
}

// The home tab's controller over the application's container, signed in as
// the demo store 1234 on the loopback server. The requests of the sign-in
// are forgotten, so a test sees only the screen's.
struct HomeFixture : RouterViewFixture {
    std::unique_ptr<HomePageController> home;

    HomeFixture()
    {
        skipWelcome();
        signInAsStore1234();
        server.clearRequests();
    }

    ContentNotifier &content() { return container->contentProvider(); }
    StoreNotifier &store() { return container->storeProvider(); }

    HomePageController &open(quint32 seed = 1)
    {
        home = std::make_unique<HomePageController>(content(), store(), container->playbackProvider(),
                                                    container->appProvider(), overlay(), &router(), seed);
        return *home;
    }

    void load() { wait(home->loadData()); }

    // The next answer to GET /home-themes.
    void answerThemes(const QJsonArray &themes)
    {
        server.enqueue("GET", DevServer::api(QStringLiteral("/home-themes")), DevAnswer::data(themes));
    }

    qsizetype requests(const QString &path) const { return server.requestsTo("GET", DevServer::api(path)).size(); }

    // The paths of the feed's and the store's GET requests, in the order the
    // server saw them (the player's own requests left out).
    QStringList requestOrder() const
    {
        static const QStringList areas{QStringLiteral("/banners"), QStringLiteral("/home-themes"),
                                       QStringLiteral("/lumolists"), QStringLiteral("/stores")};
        QStringList paths;
        for (const DevRequest &request : server.requests()) {
            const QString path = request.path.mid(DevServer::api(QString()).size());
            if (request.method == "GET"
                && std::any_of(areas.begin(), areas.end(), [&](const QString &area) { return path.startsWith(area); }))
                paths << path;
        }
        return paths;
    }

    QJsonObject storeJson()
    {
        for (const DemoAccount &account : server.demo().accounts()) {
            if (account.code == QStringLiteral("1234"))
                return account.storeJson();
        }
        return {};
    }

    // The row of a theme in the screen's rows; -1 when it has none.
    int themeRow(const QString &themeId) const
    {
        const QAbstractItemModel *rows = home->themeRows();
        for (int row = 0; row < rows->rowCount(); ++row) {
            if (cell(rows, row, QStringLiteral("themeId")).toString() == themeId)
                return row;
        }
        return -1;
    }

    QStringList shownOrder(const QString &themeId) const
    {
        const int row = themeRow(themeId);
        return row < 0 ? QStringList() : lumolistIds(cell(home->themeRows(), row, QStringLiteral("lumolists")));
    }
};
