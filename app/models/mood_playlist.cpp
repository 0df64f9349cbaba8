/*
 * Parses a listed curated list and maps either that summary or a full detail to the MoodPlaylist
 * the app passes around. The two sources fill different parts: a summary may bring a background
 * picture but no song ids, a detail brings the ids but no background. toJson() writes its own
 * camelCase keys, so its output is not input for MoodPlaylistResponse::fromJson().
 */
#include "models/mood_playlist.h"

#include "models/playlist_detail.h"
#include "models/song.h"
#include "utils/json_reader.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

MoodPlaylistResponse MoodPlaylistResponse::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"lumolist"_s);
    MoodPlaylistResponse playlist;
    playlist.playlistId = reader.text(u"playlist_id"_s);
    playlist.playlistName = reader.text(u"playlist_name"_s);
    playlist.emoji = reader.textOr(u"emoji"_s, QString());
    playlist.description = reader.textOr(u"description"_s, QString());
    playlist.coverImageUrl = reader.optionalText(u"cover_image_url"_s);
    playlist.songCount = reader.countOr(u"song_count"_s, 0);
    playlist.backgroundImageUrl = reader.optionalText(u"background_image_url"_s);
    // Checked for their kind, not kept.
    reader.optionalArray(u"mood_tags"_s);
    reader.lenientBoolean(u"is_featured"_s);
    return playlist;
}

MoodPlaylist MoodPlaylist::fromResponse(const MoodPlaylistResponse &response)
{
    // The values are matched to the members by position, so they must follow the order in which
    // MoodPlaylist declares them; swapping description and emoji would still compile. The empty
    // braces are songIds, so songCount can be above zero while no ids are there.
    return {
        response.playlistId,
        response.playlistName,
        response.description,
        response.emoji,
        response.coverImageUrl.value_or(Song::_coverUrlFromGenre(std::nullopt)),
        {},
        response.songCount,
        response.backgroundImageUrl,
    };
}

MoodPlaylist MoodPlaylist::fromDetail(const PlaylistDetailResponse &detail)
{
    // The ids keep the order of the detail's songs, and a song listed twice gives its id twice.
    // songCount comes from the detail and is not counted from these ids.
    QStringList songIds;
    for (const PlaylistSongItem &song : detail.songs)
        songIds << song.songId;
    return {
        detail.playlistId,
        detail.playlistName,
        detail.description,
        detail.emoji,
        detail.coverImageUrl.value_or(QString()),
        songIds,
        detail.songCount,
        std::nullopt,
    };
}

QJsonObject MoodPlaylist::toJson() const
{
    QJsonObject json{
        {u"id"_s, id},
        {u"title"_s, title},
        {u"description"_s, description},
        {u"emoji"_s, emoji},
        {u"coverUrl"_s, coverUrl},
        {u"songIds"_s, QJsonArray::fromStringList(songIds)},
        {u"songCount"_s, songCount},
    };
    if (backgroundImageUrl)
        json.insert(u"backgroundImageUrl"_s, *backgroundImageUrl);
    return json;
}
