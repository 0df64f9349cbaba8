/*
 * Reads an album and its songs from JSON, where one bad song fails the whole album, and derives a
 * song's display texts through Song's helpers.
 */
#include "models/album_detail.h"

#include "models/album_dates.h"
#include "models/song.h"
#include "utils/format_error.h"
#include "utils/json_reader.h"

using namespace Qt::StringLiterals;

AlbumSongItem AlbumSongItem::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"album song"_s);
    AlbumSongItem song;
    song.songId = reader.text(u"song_id"_s);
    song.songTitle = reader.text(u"song_title"_s);
    // A missing duration counts as 0, which formattedDuration() shows as 0:00.
    song.durationSec = reader.countOr(u"duration_sec"_s, 0);
    song.genreTags = reader.optionalTextList(u"genre_tags"_s).value_or(QStringList());
    song.coverImageUrl = reader.optionalText(u"cover_image_url"_s);
    // Checked, not kept.
    reader.lenientFlag(u"has_lyrics"_s);
    readAlbumDate(reader, u"added_at"_s);
    return song;
}

QString AlbumSongItem::formattedDuration() const
{
    return Song::_formatDuration(durationSec);
}

QString AlbumSongItem::coverUrl() const
{
    // value_or evaluates its argument first, so the genre cover is worked out even when the song
    // has its own.
    return coverImageUrl.value_or(Song::_coverUrlFromGenre(genreTags));
}

AlbumDetail AlbumDetail::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"album detail"_s);
    AlbumDetail detail;
    detail.albumId = reader.text(u"album_id"_s);
    detail.albumName = reader.text(u"album_name"_s);
    // A missing list gives an album without songs, not an error.
    for (const QJsonValue &value : reader.optionalArray(u"songs"_s).value_or(QJsonArray())) {
        // toObject() would turn such a value into an empty object, and the error would then blame
        // a missing song member instead of the list.
        if (!value.isObject())
            throw FormatError(u"album detail \"songs\" holds a member that is not an object"_s);
        detail.songs << AlbumSongItem::fromJson(value.toObject());
    }
    // Checked, not kept: the list's count is the one the screens show.
    reader.optionalCount(u"song_count"_s);
    readAlbumDate(reader, u"created_at"_s);
    return detail;
}

