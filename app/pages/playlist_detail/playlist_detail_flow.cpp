#include "pages/playlist_detail/playlist_detail_flow.h"

#include "providers/app_container.h"
#include "providers/content_notifier.h"

PlaylistDetailFlow::PlaylistDetailFlow(AppContainer &container, PlaylistActionSet actions, QObject *parent)
    : PlaylistDetailFlow(container.contentProvider(), container.playbackProvider(), container.appProvider(),
                         container.overlayProvider(), &container.routerProvider(), actions, parent)
{
}

PlaylistDetailFlow::PlaylistDetailFlow(ContentNotifier &content, PlaybackNotifier &playback, AppNotifier &toast,
                                       OverlayController &overlay, AppRouter *router, PlaylistActionSet actions,
                                       QObject *parent)
    : QObject(parent)
    , _content(content)
    , _playback(playback)
    , _toast(toast)
    , _overlay(overlay)
    , _router(router)
    , _actions(actions)
{
}

PlaylistDetailFlow::~PlaylistDetailFlow() = default;

QCoro::Task<> PlaylistDetailFlow::open(QString playlistId)
{
    QPointer self(this);
    const auto detail = co_await _content.getPlaylistDetail(playlistId);
    if (!self || !detail)
        co_return;
    // The sheet itself comes with the sheet's own work.
}
