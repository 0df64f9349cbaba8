#pragma once

#include "models/banner_response.h"
#include "models/home_theme.h"
#include "models/mood_playlist.h"
#include "models/playlist_detail.h"

#include <QList>
#include <QString>

#include <optional>

// The home feed. Immutable once published: the notifier changes a copy
// (utils/with.h) and publishes it.
struct ContentState {
    QList<MoodPlaylistResponse> featuredPlaylists;
    QList<MoodPlaylistResponse> allPlaylists;
    QList<BannerResponse> banners;
    QList<HomeThemeResponse> homeThemes;
    // Once set these are only replaced, never emptied.
    std::optional<PersonalizedThemeResponse> personalizedTheme;
    std::optional<PlaylistDetailResponse> selectedPlaylistDetail;
    // Shared by the featured, complete and detail fetches.
    bool isLoading = false;
    bool isThemesLoading = false;  // only while no themes are held
    bool isBannersLoading = false; // only while no banners are held
    // The latest failure worth showing, of any operation.
    std::optional<QString> errorMessage;

    bool operator==(const ContentState &) const = default;
};
