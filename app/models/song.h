#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One song of the play queue. Read from the server's snake_case form or from
// the camelCase form of the cached queue; both go through fromJson.
struct Song {
    Q_GADGET
    QML_VALUE_TYPE(song)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString artist MEMBER artist CONSTANT)
    Q_PROPERTY(QString coverUrl MEMBER coverUrl CONSTANT)
    Q_PROPERTY(QString duration MEMBER duration CONSTANT)

public:
    QString id;
    QString title;
    QString artist;
    QString coverUrl;
    QStringList tags;
    QString duration; // display text, as "3:07"
    std::optional<qint64> durationSec;
    std::optional<QString> lyrics;
    // Empty when the server did not say: the lyrics fetch then still tries.
    std::optional<bool> hasLyrics;
    std::optional<QString> primaryLanguage;
    std::optional<QStringList> genreTags;
    std::optional<QStringList> seasonTags;
    std::optional<QStringList> timeTags;
    std::optional<QMap<QString, double>> vector;

    // Throws FormatError for a missing id or title or a member of the wrong
    // kind; a song that fails takes its whole answer or cache with it.
    static Song fromJson(const QJsonObject &json);
    // The cached form: camelCase keys, optional members only when they hold
    // a value. Reading it back gives an equal song, since the cover and the
    // tags are already resolved.
    QJsonObject toJson() const;
    static Song fromCacheJson(const QJsonObject &json) { return fromJson(json); }
    QJsonObject toCacheJson() const { return toJson(); }

    // The stock cover of the first genre tag (lower-cased); also used for
    // curated-list rows, which carry no cover of their own.
    static QString _coverUrlFromGenre(const std::optional<QStringList> &genreTags);
    static QString _formatDuration(std::optional<qint64> seconds);

    bool operator==(const Song &) const = default;
};
