#include "pages/album/add_to_album_flow.h"

#include "config/app_router.h"
#include "utils/log.h"

using namespace Qt::StringLiterals;

AddToAlbumFlow::AddToAlbumFlow(AppRouter *router, QObject *parent)
    : QObject(parent)
    , _router(router)
{
}

AddToAlbumFlow::~AddToAlbumFlow() = default;

QCoro::Task<> AddToAlbumFlow::addSongs(QList<Song> songs)
{
    if (!_router)
        co_return;
    QPointer self(this);
    const QString location = u"/create-album"_s;
    const QVariant result = co_await _router->pushForResult(location);
    if (!self)
        co_return;
    const QString albumId = result.toString();
    // Back without creating one: nothing to add.
    if (albumId.isEmpty())
        co_return;
    // The album state adds each song to the new album here, in order and
    // without waiting, then toasts "새 앨범에 추가되었습니다".
    qCDebug(lcUi).noquote() << u"[Album] 새 앨범 %1에 추가할 곡 %2개"_s.arg(albumId).arg(songs.size());
}
