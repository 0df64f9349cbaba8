/*
 * Drives one album's page from the shared album state. State changes pass through _take, which
 * holds on to the matching album and updates the rows, then through _refresh, which derives the
 * view, title and message. Loading, removing and deleting are coroutines started by plain methods
 * that log failures; after each wait they check that the controller still exists before touching
 * its members.
 */
#include "pages/album_detail/album_detail_controller.h"

#include "config/app_router.h"
#include "providers/album_notifier.h"
#include "providers/app_notifier.h"
#include "utils/async.h"
#include "utils/log.h"
#include "overlay/overlay_controller.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

QString encodedSegment(const QString &id)
{
    // Keeps an id within one path segment: "a/b" becomes "a%2Fb".
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace

AlbumDetailController::AlbumDetailController(QObject *parent)
    : QObject(parent)
    , _rows(RowListModel::of<AlbumSongItem>("songId", this))
{
}

AlbumDetailController::AlbumDetailController(AlbumNotifier &albums, AppNotifier &toast, OverlayController &overlay,
                                             AppRouter *router, QString albumId, QObject *parent)
    : AlbumDetailController(parent)
{
    // Set before attaching, so the first _take already compares the state with the right id.
    setAlbumId(albumId);
    _attach(albums, toast, overlay, router);
}

AlbumDetailController::~AlbumDetailController() = default;

void AlbumDetailController::setContainer(AppContainer *container)
{
    // The first container wins; attaching again would connect stateChanged a second time.
    if (!container || _container)
        return;
    _container = container;
    _attach(container->albumProvider(), container->appProvider(), container->overlayProvider(),
            &container->routerProvider());
}

void AlbumDetailController::_attach(AlbumNotifier &albums, AppNotifier &toast, OverlayController &overlay,
                                    AppRouter *router)
{
    _albums = &albums;
    _toast = &toast;
    _overlay = &overlay;
    _router = router;
    _page.take(router, this);
    connect(&albums, &AlbumNotifier::stateChanged, this,
            [this](const AlbumState &, const AlbumState &current) { _take(current); });
    // The signal reports later changes only, so the state as it stands is taken by hand.
    _take(albums.state());
    Q_EMIT attached();
}

void AlbumDetailController::setAlbumId(const QString &albumId)
{
    if (_albumId == albumId)
        return;
    _albumId = albumId;
    // Dropped before anything is redrawn, so the previous album's songs can't appear under the new
    // id.
    _held.reset();
    Q_EMIT albumIdChanged();
    if (_albums)
        _take(_albums->state());
}

void AlbumDetailController::_take(const AlbumState &state)
{
    // A state that selects another album, or none, leaves _held alone: a page showing "A" keeps
    // its songs while "B" is selected elsewhere.
    if (state.selectedAlbum && state.selectedAlbum->albumId == _albumId && !_albumId.isEmpty())
        _held = state.selectedAlbum;
    _rows->update(_held ? _held->songs : QList<AlbumSongItem>());
    _refresh();
}

AlbumDetailController::View AlbumDetailController::viewFor(const std::optional<AlbumDetail> &held, bool ownLoading,
                                                           const AlbumState &state)
{
    // A held album comes before loading, so a reload keeps the songs on screen instead of
    // replacing them with the spinner.
    if (held)
        return held->songs.isEmpty() ? View::Empty : View::Songs;
    if (ownLoading || (state.isLoading && !state.selectedAlbum))
        return View::Spinner;
    return View::NotFound;
}

void AlbumDetailController::_refresh()
{
    if (!_albums)
        return;
    const AlbumState &state = _albums->state();
    // Before the first load nothing has been looked up yet, so that counts as loading rather than
    // as not found.
    const View view = viewFor(_held, _ownLoads > 0 || !_started, state);
    const QString title = _held ? _held->albumName : u"앨범"_s;
    const QString message =
        view == View::NotFound ? state.errorMessage.value_or(u"앨범을 찾을 수 없습니다"_s) : QString();
    if (view == _view && title == _title && message == _message)
        return;
    _view = view;
    _title = title;
    _message = message;
    Q_EMIT viewChanged();
}

void AlbumDetailController::start()
{
    // Without album state this returns with _started still false, so a call after attaching can do
    // the first load. A load begun by refresh or retry also counts as started.
    if (_started || !_albums)
        return;
    _started = true;
    fireAndLog(lcContent, handleLoad(false), u"[AlbumDetail] 앨범 조회 실패 (무시): "_s);
}

void AlbumDetailController::refresh()
{
    // The task runs up to its first wait at once, so _refreshing is already set when this returns
    // and a second pull is dropped.
    if (!_refreshing)
        fireAndLog(lcContent, handleLoad(true), u"[AlbumDetail] 새로고침 실패 (무시): "_s);
}

void AlbumDetailController::retry()
{
    fireAndLog(lcContent, handleLoad(false), u"[AlbumDetail] 다시 시도 실패 (무시): "_s);
}

QCoro::Task<> AlbumDetailController::handleLoad(bool pulled)
{
    QPointer<AlbumNotifier> albums = _albums;
    if (!albums)
        co_return;
    QPointer self(this);
    _started = true;
    // A count rather than a flag, because loads may overlap: with two running, the first to finish
    // leaves 1 and the page still counts as loading.
    ++_ownLoads;
    if (pulled)
        _setRefreshing(true);
    const QString albumId = _albumId;
    co_await albums->getAlbumDetail(albumId);
    if (!self)
        co_return;
    --_ownLoads;
    if (pulled)
        _setRefreshing(false);
    // State changes that arrived during the wait were judged with this load still counted. With no
    // album held, they gave the spinner; only now can the view become not found with its message.
    _refresh();
}

void AlbumDetailController::_setRefreshing(bool refreshing)
{
    if (_refreshing == refreshing)
        return;
    _refreshing = refreshing;
    Q_EMIT refreshingChanged();
}

void AlbumDetailController::editAlbum()
{
    if (_router)
        _router->push(u"/edit-album/"_s + encodedSegment(_albumId));
}

void AlbumDetailController::removeSong(const QString &songId)
{
    fireAndLog(lcContent, handleRemoveSong(songId), u"[AlbumDetail] 곡 제거 실패 (무시): "_s);
}

QCoro::Task<> AlbumDetailController::handleRemoveSong(QString songId)
{
    QPointer<AlbumNotifier> albums = _albums;
    if (!albums)
        co_return;
    QPointer self(this);
    // Copied before the wait, during which setAlbumId may change the member.
    const QString albumId = _albumId;
    const bool removed = co_await albums->removeSong(albumId, songId);
    if (!self || !_toast || !albums)
        co_return;
    if (removed)
        _toast->showToast(u"곡이 앨범에서 제거되었습니다"_s);
    else
        _toast->showToast(albums->state().errorMessage.value_or(u"곡 제거에 실패했습니다"_s));
}

void AlbumDetailController::deleteAlbum()
{
    fireAndLog(lcContent, handleDelete(), u"[AlbumDetail] 앨범 삭제 실패 (무시): "_s);
}

QCoro::Task<> AlbumDetailController::handleDelete()
{
    QPointer<AlbumNotifier> albums = _albums;
    QPointer<OverlayController> overlay = _overlay;
    if (!albums || !overlay)
        co_return;
    QPointer self(this);
    const QString title = u"앨범 삭제"_s;
    const QString text = u"이 앨범을 삭제하시겠습니까?\n앨범에 포함된 곡은 삭제되지 않습니다."_s;
    const QString confirmLabel = u"삭제"_s;
    // The question is started here and awaited further down, so that its request can be kept in
    // between. This relies on confirm having opened the dialog by the time it returns, which makes
    // it the top request. Once kept, it closes with this controller.
    QCoro::Task<std::optional<bool>> question = overlay->confirm(title, text, confirmLabel);
    _dialogs.keep(overlay->topRequest());
    const std::optional<bool> answer = co_await std::move(question);
    if (!self)
        co_return;
    // "취소", a tap outside and the back key all leave the album alone.
    if (!answer.value_or(false) || !albums)
        co_return;

    const QString albumId = _albumId;
    const bool deleted = co_await albums->deleteAlbum(albumId);
    if (!self || !albums)
        co_return;
    // A failed delete leaves the page open, with the state's error or a default text as the toast.
    if (!deleted) {
        if (_toast)
            _toast->showToast(albums->state().errorMessage.value_or(u"앨범 삭제에 실패했습니다"_s));
        co_return;
    }
    if (_toast)
        _toast->showToast(u"앨범이 삭제되었습니다"_s);
    // Only this screen closes, now or once the page that covers it is gone:
    // never whatever another flow put above it.
    _page.close();
}
