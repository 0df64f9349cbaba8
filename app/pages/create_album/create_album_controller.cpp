#include "pages/create_album/create_album_controller.h"

#include "config/app_router.h"
#include "providers/album_notifier.h"
#include "providers/app_notifier.h"
#include "utils/async.h"
#include "utils/log.h"

#include <algorithm>

using namespace Qt::StringLiterals;

CreateAlbumController::CreateAlbumController(QObject *parent)
    : QObject(parent)
{
}

CreateAlbumController::CreateAlbumController(AlbumNotifier &albums, AppNotifier &toast, AppRouter *router,
                                             QString albumId, QObject *parent)
    : QObject(parent)
{
    setAlbumId(albumId);
    _attach(albums, toast, router);
}

CreateAlbumController::~CreateAlbumController() = default;

void CreateAlbumController::setContainer(AppContainer *container)
{
    if (!container || _container)
        return;
    _container = container;
    _attach(container->albumProvider(), container->appProvider(), &container->routerProvider());
}

void CreateAlbumController::_attach(AlbumNotifier &albums, AppNotifier &toast, AppRouter *router)
{
    _albums = &albums;
    _app = &toast;
    _router = router;
    // The page is built while the router pushes it, so it is the top page now.
    const RouterStack *root = router ? &router->navigator(NavigatorKey::Root) : nullptr;
    _pageKey = root && !root->isEmpty() ? root->top().key : 0;
    _fillInitialName();
    Q_EMIT attached();
}

QString CreateAlbumController::listedName(const AlbumNotifier &albums, const QString &albumId)
{
    for (const AlbumListItem &album : albums.state().albums) {
        if (album.albumId == albumId)
            return album.albumName;
    }
    return {};
}

void CreateAlbumController::setAlbumId(const QString &albumId)
{
    if (_albumId == albumId)
        return;
    _albumId = albumId;
    Q_EMIT albumIdChanged();
    _fillInitialName();
}

void CreateAlbumController::_fillInitialName()
{
    if (_nameEdited)
        return;
    _setName(editMode() && _albums ? listedName(*_albums, _albumId) : QString());
}

void CreateAlbumController::setName(const QString &name)
{
    _nameEdited = true;
    _setName(name.left(nameLimit));
}

void CreateAlbumController::_setName(const QString &name)
{
    if (_name == name)
        return;
    _name = name;
    Q_EMIT nameChanged();
}

void CreateAlbumController::_setSaving(bool saving)
{
    if (_saving == saving)
        return;
    _saving = saving;
    Q_EMIT savingChanged();
}

bool CreateAlbumController::_isThere() const
{
    if (!_router)
        return false;
    const auto &pages = _router->navigator(NavigatorKey::Root).pages();
    return std::any_of(pages.begin(), pages.end(), [this](const RouterPage &page) { return page.key == _pageKey; });
}

bool CreateAlbumController::_isOnTop() const
{
    if (!_router)
        return false;
    const RouterStack &root = _router->navigator(NavigatorKey::Root);
    return !root.isEmpty() && root.top().key == _pageKey;
}

void CreateAlbumController::_closeWith(const QVariant &result)
{
    if (_isOnTop()) {
        _router->pop(result);
        return;
    }
    disconnect(_closeWhenOnTop);
    _closeWhenOnTop = connect(_router, &AppRouter::changed, this, [this, result] {
        if (!_isThere()) {
            disconnect(_closeWhenOnTop);
            return;
        }
        if (!_isOnTop())
            return;
        disconnect(_closeWhenOnTop);
        // Not inside the router's own change: the views follow that one first.
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                if (_isOnTop())
                    _router->pop(result);
            },
            Qt::QueuedConnection);
    });
}

void CreateAlbumController::_toast(const QString &text)
{
    if (_app)
        _app->showToast(text);
}

QString CreateAlbumController::_failureText(const QString &fallback) const
{
    const QString message = _albums ? _albums->errorMessageText() : QString();
    return message.isEmpty() ? fallback : message;
}

void CreateAlbumController::save()
{
    fireAndLog(lcContent, handleSave(), u"[Album] 앨범 저장 실패 (무시): "_s);
}

QCoro::Task<> CreateAlbumController::handleSave()
{
    const QString name = _name.trimmed();
    if (name.isEmpty()) {
        _toast(u"앨범 이름을 입력해주세요"_s);
        co_return;
    }
    QPointer<AlbumNotifier> albums = _albums;
    if (!albums || _saving)
        co_return;

    QPointer self(this);
    _setSaving(true);
    try {
        if (!editMode()) {
            const std::optional<QString> created = co_await albums->createAlbum(name);
            if (!self || !_isThere())
                co_return;
            if (created) {
                _toast(u"앨범이 생성되었습니다"_s);
                // The screen leaves with the button still busy.
                _closeWith(QVariant(*created));
                co_return;
            }
            _toast(_failureText(u"앨범 생성에 실패했습니다"_s));
        } else {
            const QString albumId = _albumId;
            const bool updated = co_await albums->updateAlbum(albumId, name);
            if (!self || !_isThere())
                co_return;
            if (updated) {
                _toast(u"앨범 이름이 수정되었습니다"_s);
                _closeWith(QVariant());
                co_return;
            }
            _toast(_failureText(u"앨범 수정에 실패했습니다"_s));
        }
    } catch (...) {
        if (self && _isThere())
            _setSaving(false);
        throw;
    }
    _setSaving(false);
}
