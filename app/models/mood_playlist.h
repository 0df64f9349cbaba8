#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One curated list as GET /lumolists and GET /lumolists/all list it.
struct MoodPlaylistResponse {
    QString playlistId;
    QString playlistName;
    QString emoji;       // empty when the server sent none
    QString description; // empty when the server sent none
    std::optional<QString> coverImageUrl;
    qint64 songCount = 0;
    std::optional<QString> backgroundImageUrl;

    // Throws FormatError for a missing id or name or a member of the wrong kind.
    static MoodPlaylistResponse fromJson(const QJsonObject &json);

    bool operator==(const MoodPlaylistResponse &) const = default;
};

struct PlaylistDetailResponse;

// The curated list that the cards, the playlist sheet and the TV home pass
// around (a TV card hands it to the shell through QML).
struct MoodPlaylist {
    Q_GADGET
    QML_VALUE_TYPE(moodPlaylist)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    // Empty without one.
    Q_PROPERTY(QString backgroundImageUrl READ backgroundImageAddress CONSTANT)

public:
    QString id;
    QString title;
    QString description; // may carry markup, which the screens strip
    QString emoji;
    QString coverUrl; // may be empty
    QStringList songIds;
    qint64 songCount = 0;
    std::optional<QString> backgroundImageUrl;

    // Without a cover of its own the summary shows the stock default cover.
    static MoodPlaylist fromResponse(const MoodPlaylistResponse &response);
    // A detail without a cover keeps an empty cover; the song ids are its rows'.
    static MoodPlaylist fromDetail(const PlaylistDetailResponse &detail);
    // "backgroundImageUrl" only when set.
    QJsonObject toJson() const;
    QString backgroundImageAddress() const { return backgroundImageUrl.value_or(QString()); }

    bool operator==(const MoodPlaylist &) const = default;
};
