/*
 * Builds songs from server or cached JSON, writes the cached form and picks stock covers. Parsing
 * chooses between the two spellings of a key, then derives the cover, display tags and duration
 * text where the input lacks them. Writing stores those derived values under the camelCase keys,
 * so a later parse takes them as given instead of deriving them again.
 */
#include "models/song.h"

#include "utils/duration_format.h"
#include "utils/format_error.h"
#include "utils/json_reader.h"
#include "utils/web_url.h"

#include "build_config.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

// The server's key, or the cache's when the server's is absent or null.
QString keyOf(const JsonReader &reader, const QString &serverKey, const QString &cacheKey)
{
    // When neither key is present the cache's is still returned, and the reading method then
    // decides whether the absence is an error. For {"song_id": null, "id": "7"} the id is read
    // from "id".
    return reader.has(serverKey) ? serverKey : cacheKey;
}

// An absent object gives nothing, an empty one gives an empty map. A single member that is not a
// number throws, so a partly filled map is never returned.
std::optional<QMap<QString, double>> numberMap(const JsonReader &reader, const QString &key)
{
    const std::optional<QJsonObject> object = reader.optionalObject(key);
    if (!object)
        return std::nullopt;
    QMap<QString, double> numbers;
    for (auto it = object->begin(); it != object->end(); ++it) {
        if (!it.value().isDouble())
            throw FormatError(u"song: \"%1\" holds a member that is not a number"_s.arg(key));
        numbers.insert(it.key(), it.value().toDouble());
    }
    return numbers;
}

QJsonArray toArray(const QStringList &texts)
{
    return QJsonArray::fromStringList(texts);
}

} // namespace

Song Song::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"song"_s);
    Song song;
    // The helper is called per member, so one object may mix both spellings.
    song.id = reader.text(keyOf(reader, u"song_id"_s, u"id"_s));
    song.title = reader.text(keyOf(reader, u"song_title"_s, u"title"_s));
    song.artist = reader.textOr(u"artist"_s, u"LumoMusic"_s);
    song.durationSec = reader.optionalInteger(keyOf(reader, u"duration_sec"_s, u"durationSec"_s));
    song.lyrics = reader.optionalText(u"lyrics"_s);
    song.hasLyrics = reader.lenientBoolean(keyOf(reader, u"has_lyrics"_s, u"hasLyrics"_s));
    song.primaryLanguage = reader.optionalText(keyOf(reader, u"primary_language"_s, u"primaryLanguage"_s));
    song.genreTags = reader.optionalTextList(keyOf(reader, u"genre_tags"_s, u"genreTags"_s));
    song.seasonTags = reader.optionalTextList(keyOf(reader, u"season_tags"_s, u"seasonTags"_s));
    song.timeTags = reader.optionalTextList(keyOf(reader, u"time_tags"_s, u"timeTags"_s));
    song.vector = numberMap(reader, u"vector"_s);

    // A cover the server names but that is not a web address (a local file,
    // inline data, a relative path) is no cover at all.
    const std::optional<QString> cover = reader.optionalText(keyOf(reader, u"cover_image_url"_s, u"coverUrl"_s));
    // Needs the genre tags read above. There are three outcomes: no cover named gives the stock
    // cover, a web address is kept, and anything else leaves coverUrl empty without falling back
    // to the stock cover.
    if (!cover)
        song.coverUrl = _coverUrlFromGenre(song.genreTags);
    else if (isWebUrl(*cover))
        song.coverUrl = *cover;
    // A given list wins even when it is empty, which keeps cached tags as they were. Otherwise
    // genre "jazz" and season "winter" give "#jazz" and "#winter", genres first.
    if (const auto tags = reader.optionalTextList(u"tags"_s)) {
        song.tags = *tags;
    } else {
        // Time tags stay out: they are for the recommender, not for display.
        for (const QString &genre : song.genreTags.value_or(QStringList()))
            song.tags << u'#' + genre;
        for (const QString &season : song.seasonTags.value_or(QStringList()))
            song.tags << u'#' + season;
    }
    // A given text is taken as it is, even if it disagrees with the seconds. Without one, 187
    // seconds become "3:07".
    song.duration = reader.optionalText(u"duration"_s).value_or(_formatDuration(song.durationSec));
    return song;
}

QJsonObject Song::toJson() const
{
    // These six are written even when empty. An empty cover or tag list must reach the cache,
    // because a missing key would make fromJson derive a stock cover or new tags on the next read.
    QJsonObject json{
        {u"id"_s, id},
        {u"title"_s, title},
        {u"artist"_s, artist},
        {u"coverUrl"_s, coverUrl},
        {u"tags"_s, toArray(tags)},
        {u"duration"_s, duration},
    };
    if (durationSec)
        json.insert(u"durationSec"_s, *durationSec);
    if (lyrics)
        json.insert(u"lyrics"_s, *lyrics);
    // Tests whether the flag is set, not whether it is true: a known false is written, and only an
    // unknown one is left out. The difference must survive the cache because the lyrics fetch
    // depends on it.
    if (hasLyrics)
        json.insert(u"hasLyrics"_s, *hasLyrics);
    if (primaryLanguage)
        json.insert(u"primaryLanguage"_s, *primaryLanguage);
    if (genreTags)
        json.insert(u"genreTags"_s, toArray(*genreTags));
    if (seasonTags)
        json.insert(u"seasonTags"_s, toArray(*seasonTags));
    if (timeTags)
        json.insert(u"timeTags"_s, toArray(*timeTags));
    if (vector) {
        QJsonObject numbers;
        for (auto it = vector->begin(); it != vector->end(); ++it)
            numbers.insert(it.key(), it.value());
        json.insert(u"vector"_s, numbers);
    }
    return json;
}

QString Song::_coverUrlFromGenre(const std::optional<QStringList> &genreTags)
{
    // Only the first tag counts and its case does not matter: ["Jazz", "pop"] takes the jazz
    // cover. No tags give an empty genre, which matches no branch and keeps the default path.
    const QString genre = genreTags && !genreTags->isEmpty() ? genreTags->first().toLower() : QString();
    const char *path = "/photo-1511512578047-dfb367046420";
    if (genre == "acoustic"_L1 || genre == "cafe"_L1)
        path = "/photo-1546921919-d445a1a0c10c";
    else if (genre == "jazz"_L1)
        path = "/photo-1646748280166-21bf65b5279a";
    else if (genre == "lo-fi"_L1 || genre == "lofi"_L1)
        path = "/photo-1608999400762-2cb80817b996";
    else if (genre == "lounge"_L1 || genre == "evening"_L1)
        path = "/photo-1757439160077-dd5d62a4d851";
    else if (genre == "study"_L1 || genre == "beats"_L1)
        path = "/photo-1717250265987-b5c58bb96b8a";
    else if (genre == "classical"_L1)
        path = "/photo-1507838153414-b4b713384a76";
    else if (genre == "pop"_L1)
        path = "/photo-1493225457124-a3eb161ffa5f";
    // The parts are joined as they stand; each path brings its own leading slash.
    return QLatin1String(LUMO_COVER_BASE_URL) + QLatin1String(path) + "?w=400&q=80"_L1;
}

// Shared with PlaylistSongItem::formattedDuration, so list rows and queue songs show the same text
// for the same length.
QString Song::_formatDuration(std::optional<qint64> seconds)
{
    return formatDuration(seconds);
}
