#pragma once

#include "models/banner_response.h"
#include "models/home_theme.h"
#include "models/mood_playlist.h"
#include "models/playlist_detail.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class ApiClient;

// The content endpoints of the home feed. Failures of the call are the
// client's ApiException; an answer of the wrong shape throws FormatError and
// nothing of a partly read list is returned. Lumolist ids are
// percent-encoded into the path.
class ContentService {
public:
    explicit ContentService(ApiClient &api);

    QCoro::Task<QList<MoodPlaylistResponse>> getFeaturedPlaylists();
    QCoro::Task<QList<MoodPlaylistResponse>> getAllPlaylists();
    // Without a body or "data": an ApiException for the user.
    QCoro::Task<PlaylistDetailResponse> getPlaylistDetail(QString playlistId);
    QCoro::Task<QList<HomeThemeResponse>> getHomeThemes();
    // Never throws: every failure, and an answer without "data", gives none.
    QCoro::Task<std::optional<PersonalizedThemeResponse>> getPersonalizedTheme();
    QCoro::Task<QList<BannerResponse>> getActiveBanners();

    static QString playlistPath(const QString &playlistId);

private:
    ApiClient &_api;
};
