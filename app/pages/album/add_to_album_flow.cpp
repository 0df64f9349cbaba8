#include "pages/album/add_to_album_flow.h"

#include "config/app_router.h"
#include "pages/album/album_selector.h"
#include "providers/album_notifier.h"
#include "providers/app_notifier.h"
#include "utils/async.h"
#include "utils/log.h"
#include "overlay/overlay_controller.h"

#include <QQmlEngine>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The picker is at most this share of the panel's height.
constexpr qreal pickerMaxHeight = 0.6;

} // namespace

AddToAlbumFlow::AddToAlbumFlow(AlbumNotifier *albums, AppNotifier &toast, OverlayController &overlay,
                               AppRouter *router, QObject *parent)
    : QObject(parent)
    , _albums(albums)
    , _toast(toast)
    , _overlay(overlay)
    , _router(router)
{
}

AddToAlbumFlow::~AddToAlbumFlow() = default;

QList<AlbumSelector *> AddToAlbumFlow::openPickers() const
{
    QList<AlbumSelector *> open;
    for (auto *picker : findChildren<AlbumSelector *>(QString(), Qt::FindDirectChildrenOnly)) {
        // A closed picker lingers until the event loop deletes it.
        if (picker->request() && !picker->request()->isClosed())
            open << picker;
    }
    return open;
}

QCoro::Task<> AddToAlbumFlow::addSongs(QList<Song> songs, StillShown stillShown)
{
    QPointer self(this);
    // The picker tells which way the user went; the create page is opened
    // here, after the sheet has gone.
    auto createChosen = std::make_shared<bool>(false);
    QList<AlbumListItem> albums = _albums ? _albums->state().albums : QList<AlbumListItem>();
    auto *picker = new AlbumSelector(
        std::move(albums),
        [this, songs](const AlbumListItem &album) {
            _addInto(album.albumId, songs);
            _toast.showToast(album.albumName + u"에 추가되었습니다"_s);
        },
        [createChosen] { *createChosen = true; }, this);
    // The view only borrows it; it goes once its sheet has closed.
    QQmlEngine::setObjectOwnership(picker, QQmlEngine::CppOwnership);
    const QUrl view(u"qrc:/Lumo/pages/album/AlbumSelectorModal.qml"_s);
    const QVariantMap properties{{u"selector"_s, QVariant::fromValue(picker)}};
    OverlayRequest *request =
        _overlay.openSheet(view, properties, OverlayRequest::SheetHeight::Content, pickerMaxHeight);
    picker->setRequest(request);
    connect(request, &OverlayRequest::closed, picker, &QObject::deleteLater);

    co_await request->untilClosed();
    if (!self || !*createChosen)
        co_return;
    co_await _createThenAdd(std::move(songs), std::move(stillShown));
}

QCoro::Task<> AddToAlbumFlow::_createThenAdd(QList<Song> songs, StillShown stillShown)
{
    if (!_router)
        co_return;
    QPointer self(this);
    QVariant result;
    {
        // The create page is routed, and pages lie under the sheets: the
        // ones still open (the lumolist sheet) step aside until it is gone.
        HiddenDialogs hidden = _overlay.hideOpenDialogs();
        const QString location = u"/create-album"_s;
        result = co_await _router->pushForResult(location);
    }
    if (!self)
        co_return;
    const QString albumId = result.toString();
    // Back without creating one: nothing to add.
    if (albumId.isEmpty())
        co_return;
    if (stillShown)
        songs = stillShown(songs);
    if (songs.isEmpty())
        co_return;
    _addInto(albumId, songs);
    _toast.showToast(u"새 앨범에 추가되었습니다"_s);
}

void AddToAlbumFlow::_addInto(const QString &albumId, const QList<Song> &songs)
{
    if (!_albums) {
        qCDebug(lcUi).noquote() << u"[Album] 앨범 상태 없음: 곡 %1개를 추가하지 않음"_s.arg(songs.size());
        return;
    }
    // One after another: adds sent together are stored in the order they
    // happen to arrive. A failure is in the album state's error message.
    QStringList songIds;
    for (const Song &song : songs)
        songIds << song.id;
    fireAndLog(lcUi, _albums->addSongs(albumId, std::move(songIds)), u"[Album] 곡 추가 실패 (무시): "_s);
}
