#pragma once

#include "pages/app_container.h"
#include "providers/content_state.h"
#include "widgets/row_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppNotifier;
class AppRouter;
class ContentNotifier;
class OverlayController;
class PlaybackNotifier;
class PlaylistDetailFlow;

// The mood recommendations screen's logic: every lumolist of the service
// (the content state's complete list) in the server's order, fetched again
// each time a screen opens, also over a held list, which stays on screen
// meanwhile. The error view shows only while the list is empty and the
// state still holds an error; this screen never clears it (the home screen,
// alive in its tab beneath, reports and clears every new one).
class MoodRecommendationsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    Q_PROPERTY(View view READ view NOTIFY viewChanged)
    // What the empty and error views say; empty texts for the others.
    Q_PROPERTY(int emptyIcon READ emptyIcon NOTIFY viewChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY viewChanged)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY viewChanged)
    // "다시 시도" on the error view only.
    Q_PROPERTY(QString emptyActionLabel READ emptyActionLabel NOTIFY viewChanged)
    // While a pull or "다시 시도" waits for the list.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    // The grid's cells (LumolistCard).
    Q_PROPERTY(RowListModel *lumolists READ lumolists CONSTANT)

public:
    enum class View { Spinner, Error, Empty, Grid };
    Q_ENUM(View)

    // For QML: everything comes from the container once it is set.
    explicit MoodRecommendationsController(QObject *parent = nullptr);
    MoodRecommendationsController(ContentNotifier &content, PlaybackNotifier &playback, AppNotifier &toast,
                                  OverlayController &overlay, AppRouter *router, QObject *parent = nullptr);
    ~MoodRecommendationsController() override;

    // In this order: a spinner while the empty list loads, the error view
    // while it is empty with an error held, the empty view, the grid.
    static View viewFor(const ContentState &state);

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);

    View view() const { return _view; }
    int emptyIcon() const;
    QString emptyTitle() const;
    QString emptySubtitle() const;
    QString emptyActionLabel() const;
    bool refreshing() const { return _refreshing; }
    RowListModel *lumolists() const { return _rows; }
    PlaylistDetailFlow *flow() const { return _flow; }

    // After the first frame: fetches the list without waiting, also when one
    // is held. Once per screen.
    Q_INVOKABLE void start();
    // The pull and "다시 시도"; a refresh while one runs adds nothing.
    Q_INVOKABLE void refresh();
    // The same, awaitable: refreshing stays true until the list has come.
    QCoro::Task<> handleRefresh();
    // Opens the lumolist's sheet with the mood screen's actions.
    Q_INVOKABLE void openLumolist(const QString &id);

Q_SIGNALS:
    void attached();
    void viewChanged();
    void refreshingChanged();

private:
    void _attach(ContentNotifier &content, PlaylistDetailFlow *flow);
    void _refresh();
    void _setRefreshing(bool refreshing);

    QPointer<AppContainer> _container;
    QPointer<ContentNotifier> _content;
    PlaylistDetailFlow *_flow = nullptr;
    RowListModel *_rows;
    View _view = View::Spinner;
    bool _refreshing = false;
    bool _started = false;
};
