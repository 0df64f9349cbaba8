#pragma once

#include "models/playback_models.h"
#include "models/song.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

class ApiClient;

// The playback side's calls to the application server. Every operation but
// createPlayLog passes failures through: ApiException (with the server's
// code, e.g. "SUBSCRIPTION_REQUIRED"), or FormatError for an answer or a song
// that does not parse (a stream address other than http or https included). Virtual so that the engine's tests can stand in for it.
class MusicService {
public:
    explicit MusicService(ApiClient &api);
    virtual ~MusicService() = default;

    virtual QCoro::Task<PlaylistResponse> getPlaylist();
    // "current_song_id" is sent only when given; the exclusions keep their order.
    virtual QCoro::Task<PlaylistResponse> getPlaylistNext(QStringList excludeSongIds,
                                                          std::optional<QString> currentSongId = std::nullopt);
    virtual QCoro::Task<StreamUrlResponse> getStreamUrl(QString songId);
    virtual QCoro::Task<Song> getSongDetail(QString songId);
    // Never throws: a failed post of any kind gives nothing.
    virtual QCoro::Task<std::optional<PlayLogResponse>> createPlayLog(PlayLogRequest request);

private:
    // Static so that nothing of the service is touched after a wait: the
    // service may be gone by then, the client is not.
    static QCoro::Task<PlaylistResponse> _getPlaylist(ApiClient &api);
    static QCoro::Task<PlaylistResponse> _getPlaylistNext(ApiClient &api, QStringList excludeSongIds,
                                                          std::optional<QString> currentSongId);
    static QCoro::Task<StreamUrlResponse> _getStreamUrl(ApiClient &api, QString songId);
    static QCoro::Task<Song> _getSongDetail(ApiClient &api, QString songId);
    static QCoro::Task<std::optional<PlayLogResponse>> _createPlayLog(ApiClient &api, PlayLogRequest request);

    ApiClient &_api;
};
