/*
 * Reads a curated list with its song rows and converts those rows into songs for the play queue.
 * The list parser hands each row to the row parser, and one bad row fails the whole detail.
 * toSongs later maps the rows one by one through toSong, which fills in what a row does not carry.
 */
#include "models/playlist_detail.h"

#include "utils/format_error.h"
#include "utils/json_reader.h"

using namespace Qt::StringLiterals;

PlaylistSongItem PlaylistSongItem::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"lumolist song"_s);
    PlaylistSongItem song;
    song.songId = reader.text(u"song_id"_s);
    song.songTitle = reader.text(u"song_title"_s);
    song.durationSec = reader.countOr(u"duration_sec"_s, 0);
    song.hasLyrics = reader.lenientFlag(u"has_lyrics"_s);
    // Absent tags become an empty list here, so toSong passes on a list that is set but may be
    // empty.
    song.genreTags = reader.optionalTextList(u"genre_tags"_s).value_or(QStringList());
    song.coverImageUrl = reader.optionalText(u"cover_image_url"_s);
    reader.optionalCount(u"sort_order"_s); // checked, not kept
    return song;
}

QString PlaylistSongItem::formattedDuration() const
{
    return Song::_formatDuration(durationSec);
}

Song PlaylistSongItem::toSong() const
{
    // Members not assigned below keep their defaults: the lyrics text, display tags, language,
    // season tags, time tags and vector stay empty.
    Song song;
    song.id = songId;
    song.title = songTitle;
    song.artist = u"LumoMusic"_s;
    song.coverUrl = coverImageUrl.value_or(Song::_coverUrlFromGenre(genreTags));
    song.duration = formattedDuration();
    song.durationSec = durationSec;
    // A row's flag is a plain bool, so the queue song has a definite yes or no, where
    // Song::fromJson can leave it unset.
    song.hasLyrics = hasLyrics;
    song.genreTags = genreTags;
    return song;
}

PlaylistDetailResponse PlaylistDetailResponse::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"lumolist detail"_s);
    PlaylistDetailResponse detail;
    detail.playlistId = reader.text(u"playlist_id"_s);
    detail.playlistName = reader.text(u"playlist_name"_s);
    detail.emoji = reader.textOr(u"emoji"_s, QString());
    detail.description = reader.textOr(u"description"_s, QString());
    detail.coverImageUrl = reader.optionalText(u"cover_image_url"_s);
    for (const QJsonValue &value : reader.optionalArray(u"songs"_s).value_or(QJsonArray())) {
        // Checked before toValue conversion, since toObject would turn a wrong kind into an empty
        // object and hide what was really sent.
        if (!value.isObject())
            throw FormatError(u"lumolist detail \"songs\" holds a member that is not an object"_s);
        detail.songs << PlaylistSongItem::fromJson(value.toObject());
    }
    // Read after the loop so that the fallback counts the finished list. A count the server gives
    // is kept even when it differs from the number of rows.
    detail.songCount = reader.countOr(u"song_count"_s, detail.songs.size());
    // This and the next read drop their results; they only apply the reader's check of the
    // member's kind.
    reader.optionalArray(u"mood_tags"_s);
    reader.optionalText(u"background_image_url"_s);
    return detail;
}

QList<Song> PlaylistDetailResponse::toSongs() const
{
    QList<Song> list;
    for (const PlaylistSongItem &song : songs)
        list << song.toSong();
    return list;
}
