#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// One album of the user's list: GET /albums, and the answer of a create or
// a rename.
struct AlbumListItem {
    QString albumId;
    QString albumName;
    qint64 songCount = 0;
    std::optional<QString> firstSongId;
    std::optional<QString> firstSongCoverUrl;
    QStringList firstSongGenreTags;
    QDateTime createdAt;
    std::optional<QDateTime> updatedAt;

    // Throws FormatError for a missing id, name or creation date, a date
    // that is not ISO-8601 or a member of the wrong kind.
    static AlbumListItem fromJson(const QJsonObject &json);

    // Every field not given keeps its value, the thumbnail's included.
    AlbumListItem copyWith(std::optional<QString> newName, std::optional<qint64> newSongCount = std::nullopt) const;

    // The first song's cover; without one the stock cover of its genres;
    // without genres no picture at all.
    std::optional<QString> thumbnailUrl() const;

    // For the screens: albumId, albumName, songCount and thumbnailUrl (empty
    // without a picture).
    QVariantMap toVariantMap() const;

    bool operator==(const AlbumListItem &) const = default;
};
