#pragma once

#include "content_screen_fixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// A lumolist inside a theme: "a" is named "List a", with three songs.
inline QJsonObject tvThemeEntry(const QString &id)
{
    return QJsonObject{{QStringLiteral("playlist_id"), id},
                       {QStringLiteral("playlist_name"), QStringLiteral("List ") + id},
                       {QStringLiteral("song_count"), 3}};
}

// A theme "t" named "Theme t" of the given lumolists.
inline QJsonObject tvTheme(const QString &id, const QStringList &lumolists)
{
    QJsonArray entries;
    for (const QString &lumolist : lumolists)
        entries.append(tvThemeEntry(lumolist));
    return QJsonObject{{QStringLiteral("theme_id"), id},
                       {QStringLiteral("theme_name"), QStringLiteral("Theme ") + id},
                       {QStringLiteral("lumolists"), entries}};
}

// Themes "r0", "r1", ... with that many lumolists each ("r0c0", "r0c1", ...).
inline QJsonArray tvThemesOfSizes(const QList<int> &sizes)
{
    QJsonArray themes;
    for (int row = 0; row < sizes.size(); ++row) {
        QStringList ids;
        for (int card = 0; card < sizes.at(row); ++card)
            ids << QStringLiteral("r%1c%2").arg(row).arg(card);
        themes.append(tvTheme(QStringLiteral("r%1").arg(row), ids));
    }
    return themes;
}

// A lumolist summary as GET /lumolists and /lumolists/all list it.
inline QJsonObject tvSummary(const QString &id, const QString &description = {})
{
    return QJsonObject{{QStringLiteral("playlist_id"), id},
                       {QStringLiteral("playlist_name"), QStringLiteral("Mood ") + id},
                       {QStringLiteral("emoji"), QStringLiteral("🌙")},
                       {QStringLiteral("description"), description},
                       {QStringLiteral("song_count"), 4}};
}

// The TV home over the application's container, signed in as the demo store
// 1234 on the loopback server; the demo catalogue answers unless a test
// queues its own answers.
struct TvHomeFixture : ContentScreenFixture {
    void answer(const QString &path, const DevAnswer &answer)
    {
        server.enqueue("GET", DevServer::api(path), answer);
    }
    void answerThemes(const QJsonArray &themes) { answer(QStringLiteral("/home-themes"), DevAnswer::data(themes)); }
};
