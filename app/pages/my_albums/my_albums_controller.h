#pragma once

#include "providers/album_state.h"
#include "pages/app_container.h"
#include "widgets/row_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AlbumNotifier;
class AppRouter;

// The album tab's logic: the user's albums as the album state holds them.
// This screen is the one that fetches the list: once when it is first shown,
// on a pull and from the error view's button. A failure shows only while the
// list is empty; over a shown list it changes nothing.
class MyAlbumsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    Q_PROPERTY(View view READ view NOTIFY viewChanged)
    // "3개의 앨범".
    Q_PROPERTY(QString countText READ countText NOTIFY countChanged)
    // The error view's text; empty elsewhere.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY viewChanged)
    // While a pull or "다시 시도" waits for the list.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    // The cards: the albums (AlbumListItem), a role per property.
    Q_PROPERTY(RowListModel *albums READ albums CONSTANT)

public:
    enum class View { Spinner, Error, Empty, List };
    Q_ENUM(View)

    // For QML: everything comes from the container once it is set.
    explicit MyAlbumsController(QObject *parent = nullptr);
    MyAlbumsController(AlbumNotifier &albums, AppRouter *router, QObject *parent = nullptr);
    ~MyAlbumsController() override;

    // In this order: a spinner while the empty list loads (or is about to),
    // the error view while it is empty with an error held, the empty view,
    // the cards.
    static View viewFor(const AlbumState &state, bool started);

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);

    View view() const { return _view; }
    QString countText() const;
    QString errorMessage() const;
    bool refreshing() const { return _refreshing; }
    RowListModel *albums() const { return _rows; }

    // After the first frame: fetches the list without waiting. Once per
    // screen.
    Q_INVOKABLE void start();
    // The pull and "다시 시도"; a refresh while one runs adds nothing.
    Q_INVOKABLE void refresh();
    // The same, awaitable: refreshing stays true until the list has come.
    QCoro::Task<> handleRefresh();
    // Opens the album's detail above the shell.
    Q_INVOKABLE void openAlbum(const QString &albumId);
    // Opens the create screen; what it closes with is not used here.
    Q_INVOKABLE void createAlbum();
    // The header's button: the menu tab.
    Q_INVOKABLE void openMenu();

Q_SIGNALS:
    void attached();
    void viewChanged();
    void countChanged();
    void refreshingChanged();

private:
    void _attach(AlbumNotifier &albums, AppRouter *router);
    void _refresh();
    void _setRefreshing(bool refreshing);

    QPointer<AppContainer> _container;
    QPointer<AlbumNotifier> _albums;
    QPointer<AppRouter> _router;
    RowListModel *_rows;
    View _view = View::Spinner;
    QString _errorMessage;
    bool _refreshing = false;
    bool _started = false;
};
