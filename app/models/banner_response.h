#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One promotional banner of GET /banners.
struct BannerResponse {
    QString title;
    std::optional<QString> subtitle;
    std::optional<QString> badgeText;
    std::optional<QString> imageUrl;
    QString linkType = QStringLiteral("none"); // "mood_playlist", "external", "notice" or "none"
    std::optional<QString> linkTarget;

    // The id is required though not kept: a banner without one throws.
    static BannerResponse fromJson(const QJsonObject &json);
    // The curated list a tap opens: a "mood_playlist" link with a target
    // that is not empty; an empty target is no target.
    std::optional<QString> playlistTarget() const;

    bool operator==(const BannerResponse &) const = default;
};
