#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One curated list inside a home theme.
struct ThemeLumolistResponse {
    QString playlistId;
    QString playlistName;
    std::optional<QString> description; // no default
    std::optional<QString> coverImageUrl;
    qint64 songCount = 0;

    static ThemeLumolistResponse fromJson(const QJsonObject &json);
    bool operator==(const ThemeLumolistResponse &) const = default;
};

// One home theme of GET /home-themes.
struct HomeThemeResponse {
    QString themeId;
    QString themeName;
    QList<ThemeLumolistResponse> lumolists; // in the server's order

    static HomeThemeResponse fromJson(const QJsonObject &json);
    bool operator==(const HomeThemeResponse &) const = default;
};

// One curated list of the personalised theme.
struct PersonalizedLumolistResponse {
    QString playlistId;
    QString playlistName;
    std::optional<QString> coverImageUrl;
    qint64 songCount = 0;

    static PersonalizedLumolistResponse fromJson(const QJsonObject &json);
    bool operator==(const PersonalizedLumolistResponse &) const = default;
};

// The one personalised theme of GET /home-themes/personalized.
struct PersonalizedThemeResponse {
    QString themeName; // "추천" when the server named none
    QList<PersonalizedLumolistResponse> lumolists;

    static PersonalizedThemeResponse fromJson(const QJsonObject &json);
    bool operator==(const PersonalizedThemeResponse &) const = default;
};
