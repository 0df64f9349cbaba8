#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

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

// The curated list that the cards, the playlist sheet and the TV home pass around.
struct MoodPlaylist {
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

    bool operator==(const MoodPlaylist &) const = default;
};
