#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// One song inside an album. It is only shown and removed, never played, so
// it has no queue form.
struct AlbumSongItem {
    QString songId;
    QString songTitle;
    qint64 durationSec = 0;
    QStringList genreTags;
    std::optional<QString> coverImageUrl;

    // Throws FormatError for a missing id, title or date added, a date that
    // is not ISO-8601 or a member of the wrong kind.
    static AlbumSongItem fromJson(const QJsonObject &json);
    QString formattedDuration() const; // "3:07"; "0:00" below one second
    // songId, songTitle, duration (formatted) and coverImageUrl (empty without one).
    QVariantMap toVariantMap() const;

    bool operator==(const AlbumSongItem &) const = default;
};

// One album with its songs: GET /albums/{id}.
struct AlbumDetail {
    QString albumId;
    QString albumName;
    QList<AlbumSongItem> songs; // in the server's order

    static AlbumDetail fromJson(const QJsonObject &json);
    // albumId, albumName and songs (a list of the songs' maps).
    QVariantMap toVariantMap() const;

    bool operator==(const AlbumDetail &) const = default;
};
