#pragma once

#include "models/song.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// none and all both wrap from the last song to the first; only none asks the
// server for similar songs there. Ordinals are stored, so the order is fixed.
enum class PlayRepeatMode { none, one, all };

// The engine's published snapshot. Never edited in place: every change is a
// changed copy (utils/with.h), so a reader holding one sees a consistent whole.
struct PlaybackState {
    bool isPlaying = false;
    QList<Song> playlist;
    int songIndex = 0;
    double progress = 0.0; // percent of the song's length
    bool shuffleMode = false;
    PlayRepeatMode repeatMode = PlayRepeatMode::none;
    bool isLoadingStream = false;
    int playedSeconds = 0;
    int totalSeconds = 0;
    std::optional<QString> errorMessage;
    bool isLoadingLyrics = false;
    std::optional<QString> lyricsError;
    bool subscriptionExpired = false;
    bool networkDisconnected = false;
    std::optional<QString> currentLumolistName;

    // A lyrics error belongs to its song: a state whose current song is not
    // the one of `before` has none, whether or not its lyrics are fetched.
    void dropLyricsErrorOfAnotherSong(const PlaybackState &before);

    // The song at songIndex, or nothing when the index is past the queue.
    std::optional<Song> currentSong() const;
    // Songs after the current one; -1 when songIndex is past the end, which
    // callers treat like "none left".
    int remainingSongs() const;

    bool operator==(const PlaybackState &) const = default;
};

// Answer of the playlist endpoints. Nothing reads the total.
struct PlaylistResponse {
    QList<Song> songs;
    int total = 0;

    // From the unwrapped "data"; throws FormatError, also for any bad song.
    static PlaylistResponse fromJson(const QJsonObject &json);
};

struct StreamUrlResponse {
    QString streamUrl;
    std::optional<qint64> expiresIn; // unused: a new URL is fetched per start

    static StreamUrlResponse fromJson(const QJsonObject &json);
};

// Body of POST /play-logs.
struct PlayLogRequest {
    QString songId;
    QString playAction; // play, complete, stop, like, dislike, error
    int playedSec = 0;
    QJsonObject playContext;

    // The context holds the local hour (0 to 23) and weekday ("mon" to
    // "sun") of `now`.
    static PlayLogRequest withCurrentContext(const QString &action, int playedSec, const QString &songId,
                                             const QDateTime &now = QDateTime::currentDateTime());
    QJsonObject toJson() const;
};

struct PlayLogResponse {
    QString logId;

    // Throws FormatError unless "log_id" is a text.
    static PlayLogResponse fromJson(const QJsonObject &json);
};
