#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One album of the user's list: GET /albums, and the answer of a create or
// a rename. The screens read its properties.
struct AlbumListItem {
    Q_GADGET
    QML_VALUE_TYPE(albumListItem)
    Q_PROPERTY(QString albumId MEMBER albumId CONSTANT)
    Q_PROPERTY(QString albumName MEMBER albumName CONSTANT)
    Q_PROPERTY(qint64 songCount MEMBER songCount CONSTANT)
    // Empty without a picture.
    Q_PROPERTY(QString thumbnailUrl READ thumbnailAddress CONSTANT)
    // "3곡".
    Q_PROPERTY(QString countText READ countText CONSTANT)

public:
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

    // The first song's cover; without one the stock cover of its genres;
    // without genres no picture at all.
    std::optional<QString> thumbnailUrl() const;
    QString thumbnailAddress() const { return thumbnailUrl().value_or(QString()); }
    QString countText() const;

    bool operator==(const AlbumListItem &) const = default;
};
