/*
 * Turns the playback queue into a summary line and acts on single rows of it: play, remove, add to
 * an album. Both ways of construction meet in _attach, which stores the collaborators and connects
 * the state's change signals; until it has run, the summary getters report an empty queue and the
 * row actions do nothing. A row number comes from the view, so removal and album adding check it
 * against the queue as it is at that moment. Playback and album work is handed off without waiting
 * for its result.
 */
#include "pages/playlist/playlist_page_controller.h"

#include "config/app_router.h"
#include "pages/album/add_to_album_flow.h"
#include "providers/playback_state_model.h"
#include "utils/async.h"
#include "utils/log.h"
#include "overlay/overlay_controller.h"

#include <algorithm>

using namespace Qt::StringLiterals;

PlaylistPageController::PlaylistPageController(QObject *parent)
    : PlaybackControls(u"[Playlist]"_s, parent)
{
}

PlaylistPageController::PlaylistPageController(PlaybackNotifier &playback, AlbumNotifier &albums, AppNotifier &toast,
                                               OverlayController &overlay, AppRouter *router, QObject *parent)
    : PlaybackControls(u"[Playlist]"_s, parent)
{
    _attach(playback, albums, toast, overlay, router);
}

PlaylistPageController::~PlaylistPageController() = default;

void PlaylistPageController::setContainer(AppContainer *container)
{
    // Null is ignored, and so is another container while the first is alive: a second _attach
    // would connect the state's signals again and build another album flow.
    if (!container || _container)
        return;
    _container = container;
    _attach(container->playbackProvider(), container->albumProvider(), container->appProvider(),
            container->overlayProvider(), &container->routerProvider());
}

void PlaylistPageController::_attach(PlaybackNotifier &playback, AlbumNotifier &albums, AppNotifier &toast,
                                     OverlayController &overlay, AppRouter *router)
{
    _playback = &playback;
    _overlay = &overlay;
    _router = router;
    // Owned by this controller as its parent; the member only watches it.
    _albumFlow = new AddToAlbumFlow(&albums, toast, overlay, router, this);
    // Only the index and the length feed the summary: a position tick
    // changes neither.
    PlaybackStateModel *state = playback.stateModel();
    connect(state, &PlaybackStateModel::songIndexChanged, this, &PlaylistPageController::summaryChanged);
    connect(state, &PlaybackStateModel::queueLengthChanged, this, &PlaylistPageController::summaryChanged);
    // Bindings read before this point got null, zero or an empty summary, so both groups of
    // properties have to be announced as changed.
    Q_EMIT attached();
    Q_EMIT summaryChanged();
}

int PlaylistPageController::queueLength() const
{
    return _playback ? _playback->stateModel()->queueLength() : 0;
}

int PlaylistPageController::position() const
{
    // The state counts from 0, so index 4 becomes 5. The length test also covers a missing
    // _playback, which queueLength reports as 0, so the pointer is followed only when it is set.
    return queueLength() > 0 ? _playback->stateModel()->songIndex() + 1 : 0;
}

QString PlaylistPageController::positionText() const
{
    return u"%1 / %2곡"_s.arg(position()).arg(queueLength());
}

double PlaylistPageController::progressValue() const
{
    const int length = queueLength();
    // The conversion comes before the division: 5 of 12 gives about 0.417, where whole numbers
    // would give 0.
    return length > 0 ? double(position()) / length : 0.0;
}

void PlaylistPageController::playRow(int row)
{
    if (_playback)
        fireAndLog(lcPlayback, _playback->playSong(row), u"[Playlist] 곡 재생 실패 (무시): "_s);
}

void PlaylistPageController::removeRow(int row)
{
    if (!_playback)
        return;
    const QList<Song> &queue = _playback->state().playlist;
    if (row < 0 || row >= queue.size())
        return;
    // Taken before the removal starts, since afterwards the same row may stand for another song or
    // for none.
    const QString title = queue.at(row).title;
    fireAndLog(lcPlayback, _playback->removeSongFromPlaylist(row), u"[Playlist] 곡 제거 실패 (무시): "_s);
    if (_overlay) {
        // The new bar replaces whatever bar is up, so two quick swipes leave
        // only the second one's.
        _overlay->hideSnackBar();
        SnackBar bar{.text = title + u" 제거됨"_s, .durationMs = 2000, .floating = true};
        _overlay->showSnackBar(std::move(bar));
    }
}

void PlaylistPageController::addRowToAlbum(int row)
{
    if (!_playback || !_albumFlow)
        return;
    const QList<Song> &queue = _playback->state().playlist;
    if (row < 0 || row >= queue.size())
        return;
    QList<Song> songs{queue.at(row)};
    // The create page may take a while: a song whose row left the queue
    // meanwhile is not added.
    QPointer<PlaybackNotifier> playback = _playback;
    // Matches by id and not by row, because rows shift when others are removed. With the notifier
    // gone the answer is an empty list.
    auto stillQueued = [playback](const QList<Song> &asked) {
        QList<Song> queued;
        if (!playback)
            return queued;
        const QList<Song> &now = playback->state().playlist;
        for (const Song &song : asked) {
            const bool there = std::any_of(now.begin(), now.end(), [&song](const Song &row) { return row.id == song.id; });
            if (there)
                queued << song;
        }
        return queued;
    };
    fireAndLog(lcUi, _albumFlow->addSongs(std::move(songs), std::move(stillQueued)),
               u"[Playlist] 앨범 추가 실패 (무시): "_s);
}

void PlaylistPageController::goBack()
{
    if (!_router)
        return;
    if (_router->canPop())
        _router->pop();
    else
        _router->go(u"/"_s);
}
