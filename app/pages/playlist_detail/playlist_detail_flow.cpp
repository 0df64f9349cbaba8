/*
 * Loads a lumolist's detail and opens a full-height sheet for it, giving the sheet's view an
 * actions object to call. The constructors all end in the one that takes every collaborator, and
 * the one album flow made there is shared by all sheets opened here. Each actions object is a
 * child of this flow, so the child list doubles as the record of open sheets, and destroying the
 * flow destroys them too.
 */
#include "pages/playlist_detail/playlist_detail_flow.h"

#include "models/mood_playlist.h"
#include "pages/album/add_to_album_flow.h"
#include "pages/playlist_detail/playlist_sheet_actions.h"
#include "pages/app_container.h"
#include "providers/content_notifier.h"
#include "overlay/overlay_controller.h"

#include <QQmlEngine>
#include <QUrl>

using namespace Qt::StringLiterals;

PlaylistDetailFlow::PlaylistDetailFlow(AppContainer &container, PlaylistActionSet actions, QObject *parent)
    : PlaylistDetailFlow(container.contentProvider(), container.playbackProvider(), container.appProvider(),
                         &container.albumProvider(), container.overlayProvider(), &container.routerProvider(),
                         actions, parent)
{
}

PlaylistDetailFlow::PlaylistDetailFlow(ContentNotifier &content, PlaybackNotifier &playback, AppNotifier &toast,
                                       OverlayController &overlay, AppRouter *router, PlaylistActionSet actions,
                                       QObject *parent)
    : PlaylistDetailFlow(content, playback, toast, nullptr, overlay, router, actions, parent)
{
}

PlaylistDetailFlow::PlaylistDetailFlow(ContentNotifier &content, PlaybackNotifier &playback, AppNotifier &toast,
                                       AlbumNotifier *albums, OverlayController &overlay, AppRouter *router,
                                       PlaylistActionSet actions, QObject *parent)
    : QObject(parent)
    , _content(content)
    , _playback(playback)
    , _toast(toast)
    , _overlay(overlay)
    , _router(router)
    , _actions(actions)
    , _albumFlow(new AddToAlbumFlow(albums, toast, overlay, router, this))
{
}

PlaylistDetailFlow::~PlaylistDetailFlow() = default;

QList<PlaylistSheetActions *> PlaylistDetailFlow::openSheets() const
{
    QList<PlaylistSheetActions *> open;
    // Children are listed in the order they were added, which puts the last opened sheet last.
    for (auto *actions : findChildren<PlaylistSheetActions *>(QString(), Qt::FindDirectChildrenOnly)) {
        // A closed sheet's actions linger until the event loop deletes them.
        if (actions->request() && !actions->request()->isClosed())
            open << actions;
    }
    return open;
}

QCoro::Task<> PlaylistDetailFlow::open(QString playlistId)
{
    // The flow can be destroyed while the detail loads, so self is tested after the wait before
    // any member is touched. The id is a by-value parameter, which keeps it alive in the coroutine
    // across that wait.
    QPointer self(this);
    const auto detail = co_await _content.getPlaylistDetail(playlistId);
    if (!self || !detail)
        co_return;
    MoodPlaylist playlist = MoodPlaylist::fromDetail(*detail);
    QList<Song> songs = detail->toSongs();
    auto *actions = new PlaylistSheetActions(std::move(playlist), std::move(songs), _actions, _playback, _toast,
                                             _albumFlow, this);
    // The view only borrows it; it goes once its sheet has closed.
    QQmlEngine::setObjectOwnership(actions, QQmlEngine::CppOwnership);
    const QUrl view(u"qrc:/Lumo/pages/playlist_detail/PlaylistDetailModal.qml"_s);
    const QVariantMap properties{{u"actions"_s, QVariant::fromValue(actions)}};
    OverlayRequest *request = _overlay.openSheet(view, properties, OverlayRequest::SheetHeight::Full);
    // The view's properties need the actions before the request exists, so the request is filled
    // in afterwards; openSheets skips actions that have none.
    actions->setRequest(request);
    // The deletion is deferred because the close may come from one of these actions, such as
    // playAll, which still has to return to its caller.
    connect(request, &OverlayRequest::closed, actions, &QObject::deleteLater);
}
