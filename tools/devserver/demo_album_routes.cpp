/*
 * Serves a user's albums over HTTP from memory: list, create, read, rename and delete, plus adding
 * and removing songs. Each handler first resolves the signed-in user and, where the path names an
 * album, looks only in that user's own list, so refusals for identity come before those for the
 * request body. Albums hold just song ids and times; titles, tags and covers are joined in from
 * the demo catalogue when an answer is built. Changes are made directly in the stored lists, so
 * the next request sees them.
 */
#include "demo_data.h"
#include "dev_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The longest name the server takes, in characters.
constexpr qsizetype longestName = 50;

// Converted to UTC first, so the text ends in Z whatever zone the value was in.
QString isoText(const QDateTime &dateTime)
{
    return dateTime.toUTC().toString(Qt::ISODateWithMs);
}

// The path's segment at position (after "/api/v1/albums" at 3), decoded.
QString segment(const DevRequest &request, int position)
{
    // "/api/v1/albums/album-3/songs/s7" splits into api, v1, albums, album-3, songs, s7, so 3 is
    // the album and 5 the song. Splitting before decoding keeps an encoded slash inside its
    // segment, and value() yields an empty string for a position past the end.
    const QStringList segments = request.path.split(u'/', Qt::SkipEmptyParts);
    return QUrl::fromPercentEncoding(segments.value(position).toUtf8());
}

// The refusal of a name that is missing, blank or too long; none for a good one.
std::optional<DevAnswer> refuseName(const QJsonValue &name)
{
    // A missing key, null or a number all fail isString(), so they get the same answer as a blank
    // name.
    if (!name.isString() || name.toString().trimmed().isEmpty())
        return DevAnswer::error(400, u"MISSING_ALBUM_NAME"_s, u"album_name is required"_s);
    // Measured after trimming, as the name is stored: 50 passes, 51 is refused. size() counts
    // UTF-16 units, so an emoji may take two or more.
    if (name.toString().trimmed().size() > longestName)
        return DevAnswer::error(400, u"ALBUM_NAME_TOO_LONG"_s, u"album_name is longer than 50 characters"_s);
    return std::nullopt;
}

DevAnswer albumNotFound()
{
    return DevAnswer::error(404, u"ALBUM_NOT_FOUND"_s, u"no such album"_s);
}

} // namespace

void DemoData::installAlbumRoutes()
{
    // Songs come from the demo catalogue; their covers are the ones the
    // server draws at /covers.
    const auto songRow = [](const QString &songId) -> std::optional<QJsonObject> {
        // An unknown id gives nullopt, which the add route turns into a 404 and the summary and
        // detail into an empty row.
        for (const QJsonObject &row : demoSongRows()) {
            if (row.value(u"song_id"_s).toString() == songId)
                return row;
        }
        return std::nullopt;
    };
    const auto coverOf = [this](const QString &songId) {
        // The base address is read on each call, not when the routes are installed. Song "s7"
        // becomes /covers/s7?w=400&q=80 on it.
        QUrl url = _server.baseUrl();
        url.setPath(u"/covers/"_s + songId);
        url.setQuery(u"w=400&q=80"_s);
        return url.toString();
    };
    // The helper lambdas are captured by copy here and in the handlers, because the handlers
    // outlive this function; references to its locals would dangle.
    const auto summaryOf = [songRow, coverOf](const DemoAlbum &album) {
        // An empty album keeps both first_song keys as null; with songs, the inserts below
        // overwrite them.
        QJsonObject summary{
            {u"album_id"_s, album.id},
            {u"album_name"_s, album.name},
            {u"song_count"_s, int(album.songs.size())},
            {u"first_song_id"_s, QJsonValue::Null},
            {u"first_song_cover_url"_s, QJsonValue::Null},
            {u"created_at"_s, isoText(album.createdAt)},
        };
        // Set only by a rename. Adding or removing songs leaves it alone, so a never renamed album
        // has no updated_at key.
        if (album.updatedAt)
            summary.insert(u"updated_at"_s, isoText(*album.updatedAt));
        if (!album.songs.isEmpty()) {
            const QString first = album.songs.first().first;
            summary.insert(u"first_song_id"_s, first);
            summary.insert(u"first_song_cover_url"_s, coverOf(first));
            // Inserting an undefined value leaves the key out, so a song without tags adds no
            // first_song_genre_tags.
            summary.insert(u"first_song_genre_tags"_s, songRow(first).value_or(QJsonObject()).value(u"genre_tags"_s));
        }
        return summary;
    };
    const auto detailOf = [songRow, coverOf](const DemoAlbum &album) {
        QJsonArray songs;
        for (const auto &[songId, addedAt] : album.songs) {
            // A copy of the catalogue row, so the cover and time added below stay in this answer.
            QJsonObject row = songRow(songId).value_or(QJsonObject());
            row.insert(u"cover_image_url"_s, coverOf(songId));
            row.insert(u"added_at"_s, isoText(addedAt));
            songs.append(row);
        }
        return QJsonObject{
            {u"album_id"_s, album.id},
            {u"album_name"_s, album.name},
            {u"song_count"_s, int(album.songs.size())},
            {u"created_at"_s, isoText(album.createdAt)},
            {u"songs"_s, songs},
        };
    };
    // The request's user's album named by the path, or the refusal (401, or
    // 404 for an album of nobody or of another account).
    const auto ownAlbum = [this](const DevRequest &request) -> std::variant<DemoAlbum *, DevAnswer> {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        const QString albumId = segment(request, 3);
        // Walks the stored list, not a copy, so the returned pointer lets handlers edit the album
        // in place. It holds only until that list is changed; use it within the same request.
        for (DemoAlbum &album : _albums[std::get<QString>(user)]) {
            if (album.id == albumId)
                return &album;
        }
        return albumNotFound();
    };

    _server.route("GET", DevServer::api(u"/albums"_s), [this, summaryOf](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        QJsonArray list;
        // value() gives an empty list to a user without albums and, unlike operator[], adds no
        // entry for them.
        for (const DemoAlbum &album : _albums.value(std::get<QString>(user)))
            list.append(summaryOf(album));
        return DevAnswer::data(list);
    });

    _server.route("POST", DevServer::api(u"/albums"_s), [this, summaryOf](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        const QJsonValue name = request.json().toObject().value(u"album_name"_s);
        if (const auto refusal = refuseName(name))
            return *refusal;
        // The counter rises with each creation and no route here lowers it, so a deleted album's
        // id is not handed out again.
        DemoAlbum album{QStringLiteral("album-%1").arg(++_createdAlbums), name.toString().trimmed(),
                        QDateTime::currentDateTimeUtc(), std::nullopt, {}};
        // Put in front, so the list answers with the newest album first.
        _albums[std::get<QString>(user)].prepend(album);
        return DevAnswer::data(summaryOf(album), 201);
    });

    _server.route("GET", DevServer::api(u"/albums/*"_s), [ownAlbum, detailOf](const DevRequest &request) {
        const auto album = ownAlbum(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&album))
            return *refusal;
        return DevAnswer::data(detailOf(*std::get<DemoAlbum *>(album)));
    });

    _server.route("PUT", DevServer::api(u"/albums/*"_s), [ownAlbum, summaryOf](const DevRequest &request) {
        const auto found = ownAlbum(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&found))
            return *refusal;
        const QJsonValue name = request.json().toObject().value(u"album_name"_s);
        // Checked before anything is written, so a refused rename leaves both the name and
        // updated_at as they were.
        if (const auto refusal = refuseName(name))
            return *refusal;
        DemoAlbum &album = *std::get<DemoAlbum *>(found);
        album.name = name.toString().trimmed();
        album.updatedAt = QDateTime::currentDateTimeUtc();
        return DevAnswer::data(summaryOf(album));
    });

    _server.route("DELETE", DevServer::api(u"/albums/*"_s), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        const QString albumId = segment(request, 3);
        // Needs the list itself rather than one album, hence no ownAlbum(). The count of removed
        // entries tells a real deletion from an id this user does not have.
        const auto removed = _albums[std::get<QString>(user)].removeIf(
            [&albumId](const DemoAlbum &album) { return album.id == albumId; });
        return removed > 0 ? DevAnswer::empty(204) : albumNotFound();
    });

    _server.route("POST", DevServer::api(u"/albums/*/songs"_s), [ownAlbum, songRow](const DevRequest &request) {
        const auto found = ownAlbum(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&found))
            return *refusal;
        const QJsonValue songId = request.json().toObject().value(u"song_id"_s);
        if (!songId.isString() || songId.toString().isEmpty())
            return DevAnswer::error(400, u"MISSING_SONG_ID"_s, u"song_id is required"_s);
        // Only catalogue songs get in, which is why the detail can find a row for each id added
        // here.
        if (!songRow(songId.toString()))
            return DevAnswer::error(404, u"SONG_NOT_FOUND"_s, u"no such song"_s);
        DemoAlbum &album = *std::get<DemoAlbum *>(found);
        // Keeps a song at most once per album; a second add is a 409 and keeps the first added_at.
        for (const auto &song : album.songs) {
            if (song.first == songId.toString())
                return DevAnswer::error(409, u"SONG_ALREADY_IN_ALBUM"_s, u"the song is in the album"_s);
        }
        // Taken once, so the stored time and the one in the answer agree.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Appended, so the earliest added song stays first and goes on supplying the summary's
        // cover.
        album.songs.append({songId.toString(), now});
        return DevAnswer::data(
            QJsonObject{{u"album_id"_s, album.id}, {u"song_id"_s, songId}, {u"added_at"_s, isoText(now)}}, 201);
    });

    _server.route("DELETE", DevServer::api(u"/albums/*/songs/*"_s), [ownAlbum](const DevRequest &request) {
        const auto found = ownAlbum(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&found))
            return *refusal;
        const QString songId = segment(request, 5);
        const auto removed = std::get<DemoAlbum *>(found)->songs.removeIf(
            [&songId](const auto &song) { return song.first == songId; });
        // If the removed song was the first, the next one supplies the cover from then on.
        return removed > 0 ? DevAnswer::empty(204) : DevAnswer::error(404, u"SONG_NOT_FOUND"_s, u"the song is not in the album"_s);
    });
}
