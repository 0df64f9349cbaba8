/*
 * Turns playback data into JSON and back, and answers questions about the queue from a state
 * snapshot. The queue methods work from the playlist and songIndex, with currentSong doing the
 * range check that the lyrics error test relies on. The response parsers read through JsonReader,
 * while the play log request first captures the local time and is then written out by toJson.
 */
#include "models/playback_models.h"

#include "utils/json_reader.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

void PlaybackState::dropLyricsErrorOfAnotherSong(const PlaybackState &before)
{
    // No current song counts as an empty id, so two states without a song are the same and keep
    // the error. The comparison is by id, not by index: moving to another row that holds the same
    // song keeps it too.
    const auto idOf = [](const PlaybackState &of) {
        const std::optional<Song> song = of.currentSong();
        return song ? song->id : QString();
    };
    if (lyricsError && idOf(*this) != idOf(before))
        lyricsError.reset();
}

std::optional<Song> PlaybackState::currentSong() const
{
    if (playlist.isEmpty() || songIndex < 0 || songIndex >= playlist.size())
        return std::nullopt;
    return playlist.at(songIndex);
}

int PlaybackState::remainingSongs() const
{
    if (playlist.isEmpty())
        return 0;
    // With 3 songs, index 0 gives 2, index 2 gives 0 and index 3 gives -1.
    return int(playlist.size()) - songIndex - 1;
}

PlaylistResponse PlaylistResponse::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"playlist"_s);
    PlaylistResponse response;
    for (const QJsonValue &value : reader.optionalArray(u"songs"_s).value_or(QJsonArray()))
        response.songs << Song::fromJson(JsonReader::fromValue(value, u"song"_s).json());
    // Must follow the loop, because the fallback is the number of songs read so far.
    response.total = int(reader.integerOr(u"total"_s, response.songs.size()));
    return response;
}

StreamUrlResponse StreamUrlResponse::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"stream url"_s);
    return {reader.text(u"stream_url"_s), reader.optionalInteger(u"expires_in"_s)};
}

PlayLogRequest PlayLogRequest::withCurrentContext(const QString &action, int playedSec, const QString &songId,
                                                  const QDateTime &now)
{
    static const char *const weekdays[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
    // Converted before the hour and the weekday are taken, as both can change with the zone:
    // Sunday 23:30 UTC is Monday 8:30 at UTC+9, logged as hour 8 and "mon".
    const QDateTime local = now.toLocalTime();
    const int weekday = local.date().dayOfWeek(); // 1 is Monday
    // Qt counts Monday as 1 and Sunday as 7, the table from 0: Monday gives 7 % 7 = 0, Sunday 13 %
    // 7 = 6.
    return {songId, action, playedSec,
            QJsonObject{{u"hour"_s, local.time().hour()},
                        {u"day_of_week"_s, QLatin1String(weekdays[(weekday + 6) % 7])}}};
}

QJsonObject PlayLogRequest::toJson() const
{
    return {{u"song_id"_s, songId}, {u"play_action"_s, playAction}, {u"played_sec"_s, playedSec},
            {u"play_context"_s, playContext}};
}

PlayLogResponse PlayLogResponse::fromJson(const QJsonObject &json)
{
    return {JsonReader(json, u"play log"_s).text(u"log_id"_s)};
}
