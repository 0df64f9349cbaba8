#pragma once

#include "pages/tv/tv_card_position.h"
#include "pages/app_container.h"
#include "widgets/row_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ContentNotifier;
struct ContentState;
struct MoodPlaylist;
struct ThemeLumolistResponse;

// The TV home's logic: the load of the themes, the featured and the complete
// lumolists together, which view shows (a spinner, the empty view, the theme
// rows or one fallback row of lumolists), the rows and cards as list models,
// the lumolist a card hands on, the move between rows, and where the focus
// goes when the rail hands it to the content.
//
// Which row last held the focus and whether a focus request waits for the
// data live here; the page owns the items and moves the focus itself.
class TvHomeController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(View view READ view NOTIFY viewChanged)
    // What the empty view says: the content's error, else "루모리스트가 없습니다.".
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY viewChanged)
    // One row per theme with lumolists, in the server's order
    // (LumolistThemeRow; each card's playlist is what a select hands on).
    Q_PROPERTY(RowListModel *rows READ rows CONSTANT)
    // The fallback row (LumolistCard, with the playlist a select hands on).
    Q_PROPERTY(RowListModel *fallbackCards READ fallbackCards CONSTANT)
    Q_PROPERTY(int lastFocusedRow READ lastFocusedRow NOTIFY lastFocusedRowChanged)
    Q_PROPERTY(bool pendingFocus READ pendingFocus NOTIFY pendingFocusChanged)

public:
    enum class View { Spinner, Empty, Themes, Fallback };
    Q_ENUM(View)
    // Where requestFocusFirstCard sends the focus.
    enum class FocusTarget { LastFocusedRow, FirstCard, Pending };
    Q_ENUM(FocusTarget)

    // For QML: everything comes from the container once it is set.
    explicit TvHomeController(QObject *parent = nullptr);
    explicit TvHomeController(ContentNotifier &content, QObject *parent = nullptr);

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);

    bool loading() const { return _loading; }
    View view() const { return _view; }
    QString emptyMessage() const { return _emptyMessage; }
    RowListModel *rows() const { return _rows; }
    RowListModel *fallbackCards() const { return _fallback; }
    int lastFocusedRow() const { return _lastFocusedRow; }
    bool pendingFocus() const { return _pendingFocus; }

    // The lumolist a theme card hands on: no emoji, no song ids and no
    // background; a missing description or cover is empty.
    static MoodPlaylist playlistOf(const ThemeLumolistResponse &lumolist);

    // The three fetches together, once at a time; after them a waiting
    // focus request is answered by firstCardFocusWanted. Never throws.
    QCoro::Task<> loadData();

    // Right after the page is built, and the empty view's retry.
    Q_INVOKABLE void start();
    // The row and card an arrow up (-1) or down (+1) goes to from card `card`
    // of row `row`, the card clamped to that row's cards; none at the first
    // and the last row.
    Q_INVOKABLE TvCardPosition verticalMove(int row, int card, int direction) const;
    // The focus entered a theme row.
    Q_INVOKABLE void rowFocused(int row);
    // The rail hands the focus to the content: to the row that last held it
    // when that row is built, else to the first card when it can take it;
    // else the request waits for the end of the load.
    Q_INVOKABLE FocusTarget requestFocusFirstCard(bool lastRowBuilt, bool firstCardReady);

Q_SIGNALS:
    void attached();
    void loadingChanged();
    void viewChanged();
    void lastFocusedRowChanged();
    void pendingFocusChanged();
    // A load ended while a focus request waited: the page focuses its first card.
    void firstCardFocusWanted();

private:
    void _attach(ContentNotifier &content);
    void _setLoading(bool loading);
    void _setPendingFocus(bool pending);
    void _rebuild();

    QPointer<AppContainer> _container;
    QPointer<ContentNotifier> _content;
    RowListModel *_rows;
    RowListModel *_fallback;
    bool _loading = false;
    View _view = View::Spinner;
    QString _emptyMessage;
    int _lastFocusedRow = 0;
    bool _pendingFocus = false;
};
