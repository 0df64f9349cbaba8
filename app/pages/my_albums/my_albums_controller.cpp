/*
 * Mirrors the album state into a row model, a count text and a view, and sends the tab's taps to
 * the router. State changes arrive through the handler connected in _attach, which updates the
 * rows first and then calls _refresh. The view depends on the state and on _started together, so
 * _refresh has to run after either changes. The fetches use no returned result; albums and errors
 * come in through the state.
 */
#include "pages/my_albums/my_albums_controller.h"

#include "config/app_router.h"
#include "providers/album_notifier.h"
#include "utils/async.h"
#include "utils/log.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

} // namespace

MyAlbumsController::MyAlbumsController(QObject *parent)
    : QObject(parent)
    , _rows(RowListModel::of<AlbumListItem>("albumId", this))
{
}

MyAlbumsController::MyAlbumsController(AlbumNotifier &albums, AppRouter *router, QObject *parent)
    : MyAlbumsController(parent)
{
    _attach(albums, router);
}

MyAlbumsController::~MyAlbumsController() = default;

void MyAlbumsController::setContainer(AppContainer *container)
{
    if (!container || _container)
        return;
    _container = container;
    _attach(container->albumProvider(), &container->routerProvider());
}

void MyAlbumsController::_attach(AlbumNotifier &albums, AppRouter *router)
{
    _albums = &albums;
    _router = router;
    connect(&albums, &AlbumNotifier::stateChanged, this,
            [this](const AlbumState &previous, const AlbumState &current) {
                // countChanged follows the number of rows, not their content: three albums
                // replaced by three others update the cards, but the count text stays the same and
                // is not signalled.
                if (previous.albums != current.albums) {
                    const int before = _rows->count();
                    _rows->update(current.albums);
                    if (_rows->count() != before)
                        Q_EMIT countChanged();
                }
                _refresh();
            });
    _rows->update(albums.state().albums);
    _refresh();
    Q_EMIT attached();
    Q_EMIT countChanged();
}

// An empty list with started false gives Spinner even if an error is held; once started and no
// longer loading, the same state gives Error. Two albums give List in either case.
MyAlbumsController::View MyAlbumsController::viewFor(const AlbumState &state, bool started)
{
    const bool empty = state.albums.isEmpty();
    // Before its first fetch the screen has nothing to say about an empty list.
    if (empty && (state.isLoading || !started))
        return View::Spinner;
    if (empty && state.errorMessage)
        return View::Error;
    return empty ? View::Empty : View::List;
}

void MyAlbumsController::_refresh()
{
    if (!_albums)
        return;
    const AlbumState &state = _albums->state();
    const View view = viewFor(state, _started);
    // The text is part of the comparison below because a second failure can bring a new message
    // while the view stays Error; comparing the view alone would leave the old text on screen.
    const QString error = view == View::Error ? state.errorMessage.value_or(QString()) : QString();
    if (view == _view && error == _errorMessage)
        return;
    _view = view;
    _errorMessage = error;
    Q_EMIT viewChanged();
}

QString MyAlbumsController::countText() const
{
    return QString::number(_rows->count()) + u"개의 앨범"_s;
}

QString MyAlbumsController::errorMessage() const
{
    return _errorMessage;
}

void MyAlbumsController::start()
{
    if (_started || !_albums)
        return;
    _started = true;
    fireAndLog(lcContent, _albums->fetchAlbums(), u"[MyAlbums] 앨범 목록 조회 실패 (무시): "_s);
    // _started has changed without a state signal, so the view is worked out again here; an empty
    // list that is not loading would otherwise stay on the spinner.
    _refresh();
}

void MyAlbumsController::refresh()
{
    fireAndLog(lcContent, handleRefresh(), u"[MyAlbums] 새로고침 실패 (무시): "_s);
}

QCoro::Task<> MyAlbumsController::handleRefresh()
{
    QPointer<AlbumNotifier> albums = _albums;
    if (!albums || _refreshing)
        co_return;
    // The controller may be gone when the fetch ends, so the flag is reset only if it still lives.
    QPointer self(this);
    _setRefreshing(true);
    co_await albums->fetchAlbums();
    if (self)
        _setRefreshing(false);
}

void MyAlbumsController::_setRefreshing(bool refreshing)
{
    if (_refreshing == refreshing)
        return;
    _refreshing = refreshing;
    Q_EMIT refreshingChanged();
}

// Encoding turns an id such as "a/b" into "/album/a%2Fb", which keeps the slash from splitting the
// path. The encoded bytes are plain ASCII, so fromLatin1 loses nothing.
void MyAlbumsController::openAlbum(const QString &albumId)
{
    // The id is one segment of the path, whatever it holds.
    if (_router)
        _router->push(u"/album/"_s + QString::fromLatin1(QUrl::toPercentEncoding(albumId)));
}

void MyAlbumsController::createAlbum()
{
    if (_router)
        _router->push(u"/create-album"_s);
}

void MyAlbumsController::openMenu()
{
    if (_router)
        _router->goBranch(int(NavigatorKey::Menu));
}
