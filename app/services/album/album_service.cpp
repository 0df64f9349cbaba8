/*
 * Turns album operations into requests on the shared API client and parses the answers into
 * models. Each coroutine builds its path and, where needed, a JSON body, awaits the client and
 * unwraps the data; deleting an album and adding or removing a song return nothing and ignore the
 * response. Nothing is caught here, so failures reach the caller as exceptions.
 */
#include "services/album/album_service.h"

#include "services/api/api_client.h"
#include "utils/format_error.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QString albumMissing = u"앨범 정보를 받을 수 없습니다."_s;

// Keeps an id within one path segment: "a/b" becomes "a%2Fb" instead of adding a level. The
// encoded bytes are plain ASCII, so the Latin-1 conversion loses nothing.
QString encoded(const QString &id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// Shared by create and rename. The name is sent as given, with no trimming and no test for an
// empty one.
std::optional<QJsonValue> nameBody(const QString &albumName)
{
    return QJsonObject{{u"album_name"_s, albumName}};
}

} // namespace

AlbumService::AlbumService(ApiClient &api)
    : _api(api)
{
}

QString AlbumService::albumPath(const QString &albumId)
{
    return u"/albums/"_s + encoded(albumId);
}

QString AlbumService::songPath(const QString &albumId, const QString &songId)
{
    // Both ids are encoded separately: album "7" and song "a b" give "/albums/7/songs/a%20b".
    return albumPath(albumId) + u"/songs/"_s + encoded(songId);
}

QCoro::Task<QList<AlbumListItem>> AlbumService::listAlbums()
{
    const ApiResponse response = co_await _api.get(u"/albums"_s);
    QList<AlbumListItem> albums;
    for (const QJsonValue &value : ApiClient::unwrapDataList(response)) {
        // One malformed member fails the whole list, so a caller never gets a partial one.
        if (!value.isObject())
            throw FormatError(u"album list holds a member that is not an object"_s);
        albums << AlbumListItem::fromJson(value.toObject());
    }
    co_return albums;
}

QCoro::Task<AlbumDetail> AlbumService::getAlbum(QString albumId)
{
    const QString path = albumPath(albumId);
    const ApiResponse response = co_await _api.get(path);
    co_return AlbumDetail::fromJson(ApiClient::unwrapData(response, albumMissing));
}

QCoro::Task<AlbumListItem> AlbumService::createAlbum(QString albumName)
{
    const QString path = u"/albums"_s;
    const std::optional<QJsonValue> body = nameBody(albumName);
    const ApiResponse response = co_await _api.post(path, body);
    co_return AlbumListItem::fromJson(ApiClient::unwrapData(response, albumMissing));
}

QCoro::Task<AlbumListItem> AlbumService::updateAlbum(QString albumId, QString albumName)
{
    const QString path = albumPath(albumId);
    const std::optional<QJsonValue> body = nameBody(albumName);
    const ApiResponse response = co_await _api.put(path, body);
    co_return AlbumListItem::fromJson(ApiClient::unwrapData(response, albumMissing));
}

QCoro::Task<> AlbumService::deleteAlbum(QString albumId)
{
    const QString path = albumPath(albumId);
    co_await _api.remove(path);
}

QCoro::Task<> AlbumService::addSong(QString albumId, QString songId)
{
    const QString path = albumPath(albumId) + u"/songs"_s;
    // The song id travels unencoded in the JSON body here, while removeSong() puts it
    // percent-encoded into the path.
    const std::optional<QJsonValue> body = QJsonObject{{u"song_id"_s, songId}};
    co_await _api.post(path, body);
}

QCoro::Task<> AlbumService::removeSong(QString albumId, QString songId)
{
    const QString path = songPath(albumId, songId);
    co_await _api.remove(path);
}
