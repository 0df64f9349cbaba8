#pragma once

#include "models/album_detail.h"
#include "providers/album_state.h"
#include "pages/app_container.h"
#include "pages/root_page.h"
#include "overlay/screen_dialogs.h"
#include "widgets/row_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AlbumNotifier;
class AppNotifier;
class AppRouter;
class OverlayController;
class OverlayRequest;

// The album detail screen's logic: one album's songs, with its rename,
// delete and song removal.
//
// The album state holds one selected album for every screen and flow, so
// this screen keeps its own: the last selected album with its id. Another
// album selected meanwhile (an add from elsewhere, another detail) neither
// replaces it nor turns it into "not found", and while the screen's own
// request runs without an album of its own it shows the spinner. A rename
// changes the list only; the held name stays until the album loads again.
// A delete that ends while another page covers the screen closes it once it
// is on top again.
class AlbumDetailController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    // The album's id as the route's path carries it, percent-encoded.
    // The same, decoded: the album's id.
    Q_PROPERTY(QString albumId READ albumId WRITE setAlbumId NOTIFY albumIdChanged)
    Q_PROPERTY(View view READ view NOTIFY viewChanged)
    // "앨범" until the album is held, then its name.
    Q_PROPERTY(QString title READ title NOTIFY viewChanged)
    // The not-found view's text; empty elsewhere.
    Q_PROPERTY(QString message READ message NOTIFY viewChanged)
    // While a pull waits for the album.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    // The rows: the album's songs (AlbumSongItem), a role per property.
    Q_PROPERTY(RowListModel *songs READ songs CONSTANT)

public:
    enum class View { Spinner, Songs, Empty, NotFound };
    Q_ENUM(View)

    // For QML: everything comes from the container once it is set.
    explicit AlbumDetailController(QObject *parent = nullptr);
    AlbumDetailController(AlbumNotifier &albums, AppNotifier &toast, OverlayController &overlay, AppRouter *router,
                          QString albumId, QObject *parent = nullptr);
    // Closes the delete confirmation it opened.
    ~AlbumDetailController() override;

    // In this order: the held album (its songs, or the empty view without
    // any), the spinner while its own request runs (or is about to) or while
    // anything loads with no album selected, else not found.
    static View viewFor(const std::optional<AlbumDetail> &held, bool ownLoading, const AlbumState &state);

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);
    QString albumId() const { return _albumId; }
    void setAlbumId(const QString &albumId);

    View view() const { return _view; }
    QString title() const { return _title; }
    QString message() const { return _message; }
    bool refreshing() const { return _refreshing; }
    RowListModel *songs() const { return _rows; }

    // After the first frame: loads the album without waiting. Once per screen.
    Q_INVOKABLE void start();
    // The pull (refreshing while it waits) and "다시 시도".
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void retry();
    QCoro::Task<> handleLoad(bool pulled);
    // Opens the rename screen; what it closes with is not used.
    Q_INVOKABLE void editAlbum();
    // Removes the song at once (no confirmation) and tells how it went.
    Q_INVOKABLE void removeSong(const QString &songId);
    QCoro::Task<> handleRemoveSong(QString songId);
    // Asks first; deletes only on the dialog's confirm button, then closes
    // the screen.
    Q_INVOKABLE void deleteAlbum();
    QCoro::Task<> handleDelete();

Q_SIGNALS:
    void attached();
    void albumIdChanged();
    void viewChanged();
    void refreshingChanged();

private:
    void _attach(AlbumNotifier &albums, AppNotifier &toast, OverlayController &overlay, AppRouter *router);
    void _take(const AlbumState &state);
    void _refresh();
    void _setRefreshing(bool refreshing);

    QPointer<AppContainer> _container;
    QPointer<AlbumNotifier> _albums;
    QPointer<AppNotifier> _toast;
    QPointer<OverlayController> _overlay;
    QPointer<AppRouter> _router;
    RowListModel *_rows;
    QString _albumId;
    std::optional<AlbumDetail> _held;
    // The screen's own detail requests still running.
    int _ownLoads = 0;
    View _view = View::Spinner;
    QString _title = QStringLiteral("앨범");
    QString _message;
    bool _refreshing = false;
    bool _started = false;
    // The question belongs to this screen: it does not outlive it.
    ScreenDialogs _dialogs;
    RootPage _page;
};
