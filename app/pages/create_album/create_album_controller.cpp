/*
 * Saves the typed name either as a new album or as the new name of an existing one, depending on
 * whether an album id is set. The id and the notifiers may arrive in either order, and each
 * arrival fills in the initial name again until the user edits it. A save runs as a coroutine that
 * can outlive the screen, so after each wait it checks the controller and its page before it
 * touches either. Success closes the page, while failure toasts and frees the button.
 */
#include "pages/create_album/create_album_controller.h"

#include "providers/album_notifier.h"
#include "providers/app_notifier.h"
#include "utils/async.h"
#include "utils/log.h"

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
    // The page is taken here, so the controller has to be attached while its own page is the
    // router's top one.
    _page.take(router, this);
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

// Runs from both setAlbumId() and _attach(): whichever comes second has both the id and the list.
// With the id set first, the name is empty until the notifier is attached.
void CreateAlbumController::_fillInitialName()
{
    if (_nameEdited)
        return;
    _setName(editMode() && _albums ? listedName(*_albums, _albumId) : QString());
}

void CreateAlbumController::setName(const QString &name)
{
    // Set even when the text stays the same; from here on _fillInitialName() leaves the name
    // alone.
    _nameEdited = true;
    // Counts UTF-16 units: of 60 pasted, the first 50 stay.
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

void CreateAlbumController::_toast(const QString &text)
{
    if (_app)
        _app->showToast(text);
}

// Read right after a failed call, while the album state still holds that call's message.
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
    // A copy, so edits made during the request do not change what is sent. A name of spaces alone
    // trims to empty and stops here.
    const QString name = _name.trimmed();
    if (name.isEmpty()) {
        _toast(u"앨범 이름을 입력해주세요"_s);
        co_return;
    }
    QPointer<AlbumNotifier> albums = _albums;
    // A second press during a save sends nothing.
    if (!albums || _saving)
        co_return;

    // The controller may be deleted during a wait; no member may be read afterwards until this
    // pointer has been checked.
    QPointer self(this);
    _setSaving(true);
    try {
        if (!editMode()) {
            const std::optional<QString> created = co_await albums->createAlbum(name);
            if (!self || !_page.isThere())
                co_return;
            if (created) {
                _toast(u"앨범이 생성되었습니다"_s);
                // The screen leaves with the button still busy.
                _page.close(QVariant(*created));
                co_return;
            }
            _toast(_failureText(u"앨범 생성에 실패했습니다"_s));
        } else {
            // Held in the coroutine's frame, so the id outlasts the controller while the request
            // runs.
            const QString albumId = _albumId;
            const bool updated = co_await albums->updateAlbum(albumId, name);
            if (!self || !_page.isThere())
                co_return;
            if (updated) {
                _toast(u"앨범 이름이 수정되었습니다"_s);
                _page.close();
                co_return;
            }
            _toast(_failureText(u"앨범 수정에 실패했습니다"_s));
        }
    } catch (...) {
        // The busy flag is reset only on a living screen, but the exception goes on to the caller
        // either way; save() logs it.
        if (self && _page.isThere())
            _setSaving(false);
        throw;
    }
    // Reached only after a refused create or rename, so the user can try again.
    _setSaving(false);
}
