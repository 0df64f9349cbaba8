#pragma once

#include "pages/background_settings/background_category.h"
#include "pages/background_settings/background_choice.h"
#include "pages/app_container.h"
#include "providers/tv_background_state.h"
#include "widgets/row_list_model.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppRouter;
class TvBackgroundNotifier;

// The logic of both background pickers, the desktop's and the TV's: the
// shared catalogue by category, the selected background marked, one tap or
// select key to choose one, "선택 해제" to choose none. The choice goes
// straight to the background notifier, which the background mode and the TV
// player read, and the screen stays open.
//
// Each screen fetches the catalogue once when it opens; a catalogue already
// held stays shown while the new one loads and after a failed refresh.
class BackgroundPickerController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    // The TV picker's texts end in a full stop.
    Q_PROPERTY(bool tv READ tv WRITE setTv NOTIFY viewChanged)
    // One row per category (BackgroundCategory), in the order the catalogue
    // first names it; each has a card list of its own that keeps its rows
    // across a new selection.
    Q_PROPERTY(RowListModel *groups READ groups CONSTANT)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY viewChanged)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY viewChanged)
    // The spinner: a fetch runs and no catalogue is held.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY viewChanged)
    // The empty view: no catalogue and none on its way.
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY viewChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY viewChanged)

public:
    static constexpr auto desktopEmptyText = "배경 이미지가 없습니다";
    static constexpr auto tvEmptyText = "배경 이미지가 없습니다.";

    // For QML: everything comes from the container once it is set.
    explicit BackgroundPickerController(QObject *parent = nullptr);
    BackgroundPickerController(TvBackgroundNotifier &backgrounds, AppRouter *router, bool tv,
                               QObject *parent = nullptr);
    ~BackgroundPickerController() override;

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);
    bool tv() const { return _tv; }
    void setTv(bool tv);

    RowListModel *groups() const { return _groups; }
    // The cards of one category, or none.
    RowListModel *cardsOf(const QString &category) const { return _cards.value(category); }
    bool hasSelection() const;
    QString selectedId() const;
    bool isLoading() const;
    bool isEmpty() const;
    QString emptyText() const;

    // Fetches the catalogue without waiting for it. Once per screen.
    Q_INVOKABLE void start();
    // The catalogue entry with that id becomes the selection; an id the
    // catalogue does not hold changes nothing.
    Q_INVOKABLE void select(const QString &id);
    Q_INVOKABLE void clear();
    // The empty view's "다시 시도".
    Q_INVOKABLE void retry();
    // The TV picker's back button: closes the route on top when it may be
    // closed.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void attached();
    void viewChanged();

private:
    void _attach(TvBackgroundNotifier &backgrounds, AppRouter *router);
    void _refresh();
    TvBackgroundState _state() const;

    QPointer<AppContainer> _container;
    QPointer<TvBackgroundNotifier> _backgrounds;
    QPointer<AppRouter> _router;
    RowListModel *_groups;
    // One card list per category shown, kept while the category is listed.
    QHash<QString, RowListModel *> _cards;
    bool _tv = false;
    bool _started = false;
};
