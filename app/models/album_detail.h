#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One song inside an album. It is only shown and removed, never played, so
// it has no queue form.
struct AlbumSongItem {
    Q_GADGET
    QML_VALUE_TYPE(albumSongItem)
    Q_PROPERTY(QString songId MEMBER songId CONSTANT)
    Q_PROPERTY(QString songTitle MEMBER songTitle CONSTANT)
    Q_PROPERTY(QString duration READ formattedDuration CONSTANT)
    Q_PROPERTY(QString coverUrl READ coverUrl CONSTANT)

public:
    QString songId;
    QString songTitle;
    qint64 durationSec = 0;
    QStringList genreTags;
    std::optional<QString> coverImageUrl;

    // Throws FormatError for a missing id, title or date added, a date that
    // is not ISO-8601 or a member of the wrong kind.
    static AlbumSongItem fromJson(const QJsonObject &json);
    QString formattedDuration() const; // "3:07"; "0:00" below one second
    // Its own cover, else the stock cover of its genres.
    QString coverUrl() const;

    bool operator==(const AlbumSongItem &) const = default;
};

// One album with its songs: GET /albums/{id}.
struct AlbumDetail {
    Q_GADGET
    QML_VALUE_TYPE(albumDetail)
    Q_PROPERTY(QString albumId MEMBER albumId CONSTANT)
    Q_PROPERTY(QString albumName MEMBER albumName CONSTANT)
    Q_PROPERTY(QList<AlbumSongItem> songs MEMBER songs CONSTANT)

public:
    QString albumId;
    QString albumName;
    QList<AlbumSongItem> songs; // in the server's order

    static AlbumDetail fromJson(const QJsonObject &json);

    bool operator==(const AlbumDetail &) const = default;
};
