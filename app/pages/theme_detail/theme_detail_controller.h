#pragma once

#include "pages/app_container.h"
#include "providers/content_state.h"
#include "widgets/row_list_model.h"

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

// The theme detail screen's logic: one home theme of the content state,
// found by its id, with all of its lumolists in the server's order (the home
// screen's rows shuffle, this screen does not). The themes are fetched only
// when none are held, so a screen opened from the home tab shows at once.
// Failures are not reported here: a theme that did not come shows as not
// found.
class ThemeDetailController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    Q_PROPERTY(QString themeId READ themeId WRITE setThemeId NOTIFY themeIdChanged)
    Q_PROPERTY(View view READ view NOTIFY viewChanged)
    // "테마 상세" until the theme is found, then its name.
    Q_PROPERTY(QString title READ title NOTIFY viewChanged)
    // What the empty views say; empty texts for the spinner and the grid.
    Q_PROPERTY(int emptyIcon READ emptyIcon NOTIFY viewChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY viewChanged)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY viewChanged)
    // The grid's cells (LumolistCard).
    Q_PROPERTY(RowListModel *lumolists READ lumolists CONSTANT)

public:
    enum class View { Spinner, NotFound, Empty, Grid };
    Q_ENUM(View)

    // For QML: everything comes from the container once it is set.
    explicit ThemeDetailController(QObject *parent = nullptr);
    ThemeDetailController(ContentNotifier &content, PlaybackNotifier &playback, AppNotifier &toast,
                          OverlayController &overlay, AppRouter *router, QString themeId, QObject *parent = nullptr);
    ~ThemeDetailController() override;

    // The first theme of the state with that id, or none.
    static const HomeThemeResponse *findTheme(const ContentState &state, const QString &themeId);
    // What the screen shows for the state, in this order: a spinner while the
    // theme is missing and themes load, not found, a theme without lumolists,
    // the grid.
    static View viewFor(const ContentState &state, const QString &themeId);

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);
    QString themeId() const { return _themeId; }
    void setThemeId(const QString &themeId);

    View view() const { return _view; }
    QString title() const;
    int emptyIcon() const;
    QString emptyTitle() const;
    QString emptySubtitle() const;
    RowListModel *lumolists() const { return _rows; }
    PlaylistDetailFlow *flow() const { return _flow; }

    // After the first frame: fetches the themes unless some are held. Once
    // per screen.
    Q_INVOKABLE void start();
    // Opens the lumolist's sheet with the standard actions.
    Q_INVOKABLE void openLumolist(const QString &id);

Q_SIGNALS:
    void attached();
    void themeIdChanged();
    void viewChanged();

private:
    void _attach(ContentNotifier &content, PlaylistDetailFlow *flow);
    void _refresh();

    QPointer<AppContainer> _container;
    QPointer<ContentNotifier> _content;
    PlaylistDetailFlow *_flow = nullptr;
    RowListModel *_rows;
    QString _themeId;
    View _view = View::Spinner;
    QString _themeName;
    bool _started = false;
};
