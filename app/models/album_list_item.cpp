/*
 * Turns one album object of the server's JSON into a record, and derives its picture and count
 * label on demand from the stored fields.
 */
#include "models/album_list_item.h"

#include "models/album_dates.h"
#include "models/song.h"
#include "utils/json_reader.h"

using namespace Qt::StringLiterals;

AlbumListItem AlbumListItem::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"album"_s);
    AlbumListItem album;
    album.albumId = reader.text(u"album_id"_s);
    album.albumName = reader.text(u"album_name"_s);
    album.songCount = reader.countOr(u"song_count"_s, 0);
    album.firstSongId = reader.optionalText(u"first_song_id"_s);
    album.firstSongCoverUrl = reader.optionalText(u"first_song_cover_url"_s);
    // Absent tags become an empty list, which thumbnailUrl() takes as no genres.
    album.firstSongGenreTags = reader.optionalTextList(u"first_song_genre_tags"_s).value_or(QStringList());
    album.createdAt = readAlbumDate(reader, u"created_at"_s);
    album.updatedAt = readOptionalAlbumDate(reader, u"updated_at"_s);
    return album;
}

std::optional<QString> AlbumListItem::thumbnailUrl() const
{
    // Only the presence of the cover is tested, so a cover that is set but empty is still returned
    // ahead of the genres.
    if (firstSongCoverUrl)
        return firstSongCoverUrl;
    if (!firstSongGenreTags.isEmpty())
        return Song::_coverUrlFromGenre(firstSongGenreTags);
    return std::nullopt;
}

QString AlbumListItem::countText() const
{
    return u"%1곡"_s.arg(songCount);
}
