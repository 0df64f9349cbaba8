/*
 * Makes the playback side's server calls. Each public method is a plain function that passes the
 * client and its arguments to a static coroutine, and that one sends a request, unwraps the answer
 * and parses it into a model. Failures travel to the caller as exceptions, except for play logs,
 * where they are logged and become an empty result.
 */
#include "services/music/music_service.h"

#include "services/api/api_client.h"
#include "utils/format_error.h"
#include "utils/log.h"
#include "utils/web_url.h"

#include <QJsonArray>
#include <QUrl>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

const QString playlistEmpty = u"플레이리스트를 받을 수 없습니다."_s;

// Ids come from the same server, but a '/' or '?' in one must not change
// which endpoint is called.
QString songPath(const QString &songId)
{
    // An id of "a/b?c" gives "/songs/a%2Fb%3Fc", to which the caller can still append "/stream".
    return u"/songs/"_s + QString::fromUtf8(QUrl::toPercentEncoding(songId));
}

} // namespace

MusicService::MusicService(ApiClient &api)
    : _api(api)
{
}

QCoro::Task<PlaylistResponse> MusicService::getPlaylist()
{
    return _getPlaylist(_api);
}

QCoro::Task<PlaylistResponse> MusicService::getPlaylistNext(QStringList excludeSongIds,
                                                             std::optional<QString> currentSongId)
{
    // Not a coroutine itself: this object is used only while the call is made, and the arguments
    // move into the static coroutine's own frame, where they last through the wait.
    return _getPlaylistNext(_api, std::move(excludeSongIds), std::move(currentSongId));
}

QCoro::Task<StreamUrlResponse> MusicService::getStreamUrl(QString songId)
{
    return _getStreamUrl(_api, std::move(songId));
}

QCoro::Task<Song> MusicService::getSongDetail(QString songId)
{
    return _getSongDetail(_api, std::move(songId));
}

QCoro::Task<std::optional<PlayLogResponse>> MusicService::createPlayLog(PlayLogRequest request)
{
    return _createPlayLog(_api, std::move(request));
}

QCoro::Task<PlaylistResponse> MusicService::_getPlaylist(ApiClient &api)
{
    const ApiResponse response = co_await api.get(u"/playlist"_s);
    co_return PlaylistResponse::fromJson(ApiClient::unwrapData(response, playlistEmpty));
}

QCoro::Task<PlaylistResponse> MusicService::_getPlaylistNext(ApiClient &api, QStringList excludeSongIds,
                                                             std::optional<QString> currentSongId)
{
    QJsonObject body{{u"exclude_song_ids"_s, QJsonArray::fromStringList(excludeSongIds)}};
    // The key is left out when there is no current song, not sent as null, while the exclusions
    // are sent even when empty. Excluding a and b with c playing gives {"exclude_song_ids": ["a",
    // "b"], "current_song_id": "c"}.
    if (currentSongId)
        body.insert(u"current_song_id"_s, *currentSongId);
    const ApiResponse response = co_await api.post(u"/playlist/next"_s, body);
    co_return PlaylistResponse::fromJson(ApiClient::unwrapData(response, playlistEmpty));
}

QCoro::Task<StreamUrlResponse> MusicService::_getStreamUrl(ApiClient &api, QString songId)
{
    const ApiResponse response = co_await api.get(songPath(songId) + u"/stream"_s);
    StreamUrlResponse stream =
        StreamUrlResponse::fromJson(ApiClient::unwrapData(response, u"스트리밍 URL을 받을 수 없습니다."_s));
    // Only a web address is handed to the player (and its preloads): a local
    // file or an inline data address from the server counts as a failed answer.
    if (!isWebUrl(stream.streamUrl))
        throw FormatError(u"stream url: not an http or https address"_s);
    co_return stream;
}

QCoro::Task<Song> MusicService::_getSongDetail(ApiClient &api, QString songId)
{
    const ApiResponse response = co_await api.get(songPath(songId));
    co_return Song::fromJson(ApiClient::unwrapData(response, u"곡 정보를 불러올 수 없습니다."_s));
}

QCoro::Task<std::optional<PlayLogResponse>> MusicService::_createPlayLog(ApiClient &api, PlayLogRequest request)
{
    // The wait and the parsing both lie inside the try, so a failed request and an answer that
    // does not parse end the same way.
    try {
        const ApiResponse response = co_await api.post(u"/play-logs"_s, request.toJson());
        co_return PlayLogResponse::fromJson(ApiClient::unwrapData(response));
    } catch (const std::exception &error) {
        // The caller counts the failure; the reason is only for the log.
        qCWarning(lcPlayback) << "재생 로그 전송 실패:" << error.what();
    } catch (...) {
        // An exception not derived from std::exception carries no text to log, but it must not
        // reach the caller either.
        qCWarning(lcPlayback) << "재생 로그 전송 실패";
    }
    // Reached only from the handlers above; a parsed answer has already returned.
    co_return std::nullopt;
}
