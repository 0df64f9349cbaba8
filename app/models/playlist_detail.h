#pragma once

#include "models/song.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One song row of a curated list's detail.
struct PlaylistSongItem {
    QString songId;
    QString songTitle;
    qint64 durationSec = 0;
    bool hasLyrics = false; // the lenient flag; absent is false
    QStringList genreTags;
    std::optional<QString> coverImageUrl;

    // Throws FormatError for a missing id or title or a member of the wrong kind.
    static PlaylistSongItem fromJson(const QJsonObject &json);
    QString formattedDuration() const; // "3:07"; "0:00" below one second
    // The queue's song: the artist is the house name, the cover falls back
    // to the stock cover of the first genre.
    Song toSong() const;

    bool operator==(const PlaylistSongItem &) const = default;
};

// One curated list with its songs: GET /lumolists/{id}.
struct PlaylistDetailResponse {
    QString playlistId;
    QString playlistName;
    QString emoji;
    QString description;
    std::optional<QString> coverImageUrl;
    QList<PlaylistSongItem> songs; // in the server's order
    qint64 songCount = 0;          // without "song_count": the number of rows

    static PlaylistDetailResponse fromJson(const QJsonObject &json);
    // The rows as queue songs, in order.
    QList<Song> toSongs() const;

    bool operator==(const PlaylistDetailResponse &) const = default;
};
