/*
 * Turns the shared content state into what the TV home shows: theme rows, one fallback row, a
 * spinner or the empty view. Attaching connects the content's state changes to _rebuild, which
 * reads the whole state afresh, so models, view and message come from one snapshot. loadData runs
 * the fetches, and its loading flag feeds back into _rebuild. A focus request that comes before a
 * card can take it is parked in _pendingFocus and answered when a load ends.
 */
#include "pages/tv/tv_home_controller.h"

#include "models/home_theme.h"
#include "models/lumolist_theme_row.h"
#include "models/mood_playlist.h"
#include "providers/content_notifier.h"
#include "utils/async.h"
#include "utils/log.h"


using namespace Qt::StringLiterals;

namespace {

const QString noLumolists = u"루모리스트가 없습니다."_s;

LumolistCard themeCard(const ThemeLumolistResponse &lumolist)
{
    LumolistCard card = LumolistCard::fromTheme(lumolist);
    card.playlist = TvHomeController::playlistOf(lumolist);
    return card;
}

LumolistCard fallbackCard(const MoodPlaylistResponse &response)
{
    const MoodPlaylist playlist = MoodPlaylist::fromResponse(response);
    LumolistCard card = LumolistCard::fromPlaylist(playlist);
    card.playlist = playlist;
    return card;
}

} // namespace

TvHomeController::TvHomeController(QObject *parent)
    : QObject(parent)
    , _rows(RowListModel::of<LumolistThemeRow>("themeId", this))
    , _fallback(RowListModel::of<LumolistCard>("id", this))
{
}

TvHomeController::TvHomeController(ContentNotifier &content, QObject *parent)
    : TvHomeController(parent)
{
    _attach(content);
}

void TvHomeController::setContainer(AppContainer *container)
{
    // The first non-null container wins; _attach connects without disconnecting, so a second one
    // must not reach it.
    if (!container || _container)
        return;
    _container = container;
    _attach(container->contentProvider());
}

void TvHomeController::_attach(ContentNotifier &content)
{
    _content = &content;
    connect(&content, &ContentNotifier::stateChanged, this, &TvHomeController::_rebuild);
    // The content may already hold lists from an earlier load, for which no change signal would
    // come.
    _rebuild();
    Q_EMIT attached();
}

MoodPlaylist TvHomeController::playlistOf(const ThemeLumolistResponse &lumolist)
{
    // Filled by position: the order must follow MoodPlaylist's fields, and two swapped strings
    // would still compile.
    return {
        lumolist.playlistId,
        lumolist.playlistName,
        lumolist.description.value_or(QString()),
        QString(),
        lumolist.coverImageUrl.value_or(QString()),
        {},
        lumolist.songCount,
        std::nullopt,
    };
}

void TvHomeController::start()
{
    fireAndLog(lcContent, loadData(), u"[TvHome] 데이터 로드 실패 (무시): "_s);
}

QCoro::Task<> TvHomeController::loadData()
{
    if (_loading || !_content)
        co_return;
    // The page may be destroyed during the waits, so no member is touched after them before this
    // pointer is checked.
    QPointer self(this);
    _setLoading(true);
    // All three run at once; none of them throws, each reports through the state.
    QCoro::Task<> themes = _content->fetchHomeThemes();
    QCoro::Task<> featured = _content->fetchFeatured();
    QCoro::Task<> all = _content->fetchAll();
    co_await std::move(themes);
    co_await std::move(featured);
    co_await std::move(all);
    if (!self)
        co_return;
    _setLoading(false);
    if (_pendingFocus) {
        // The rows were rebuilt by _setLoading just above. The flag goes down before the signal,
        // so a handler that has to wait again can raise it anew.
        _setPendingFocus(false);
        Q_EMIT firstCardFocusWanted();
    }
}

void TvHomeController::_setLoading(bool loading)
{
    if (_loading == loading)
        return;
    _loading = loading;
    // With no lists at all, the loading flag decides between the spinner and the empty view.
    _rebuild();
    Q_EMIT loadingChanged();
}

void TvHomeController::_setPendingFocus(bool pending)
{
    if (_pendingFocus == pending)
        return;
    _pendingFocus = pending;
    Q_EMIT pendingFocusChanged();
}

void TvHomeController::_rebuild()
{
    if (!_content)
        return;
    const ContentState &state = _content->state();
    const QList<MoodPlaylistResponse> &lumolists =
        state.allPlaylists.isEmpty() ? state.featuredPlaylists : state.allPlaylists;

    QList<LumolistThemeRow> rows;
    for (const HomeThemeResponse &theme : state.homeThemes) {
        // Skipped themes take no row index: themes with 3, 0 and 5 lumolists become rows 0 and 1.
        if (theme.lumolists.isEmpty())
            continue;
        LumolistThemeRow row{theme.themeId, theme.themeName, {}};
        for (const ThemeLumolistResponse &lumolist : theme.lumolists)
            row.lumolists << themeCard(lumolist);
        rows << row;
    }
    QList<LumolistCard> fallback;
    if (state.homeThemes.isEmpty()) {
        for (const MoodPlaylistResponse &response : lumolists)
            fallback << fallbackCard(response);
    }

    View view = View::Fallback;
    QString message;
    if (state.homeThemes.isEmpty() && lumolists.isEmpty()) {
        view = _loading ? View::Spinner : View::Empty;
        message = state.errorMessage.value_or(QString());
    } else if (!state.homeThemes.isEmpty()) {
        // Themes that all came without lumolists leave nothing to show,
        // whatever the other lists hold.
        view = rows.isEmpty() ? View::Empty : View::Themes;
    }
    if (message.isEmpty())
        message = noLumolists;

    // The models are filled before viewChanged, so a view that switches finds its cards there.
    _rows->update(rows);
    _fallback->update(fallback);
    if (view != _view || message != _emptyMessage) {
        _view = view;
        _emptyMessage = message;
        Q_EMIT viewChanged();
    }
}

TvCardPosition TvHomeController::verticalMove(int row, int card, int direction) const
{
    // Only the sign of direction counts. From row 1, card 6, a move down to a row of 4 cards gives
    // row 2, card 3.
    const int target = row + (direction < 0 ? -1 : 1);
    if (direction == 0 || target < 0 || target >= _rows->count())
        return {};
    const int cards = int(_rows->row<LumolistThemeRow>(target).lumolists.size());
    if (cards == 0)
        return {};
    return {target, qBound(0, card, cards - 1)};
}

void TvHomeController::rowFocused(int row)
{
    if (_lastFocusedRow == row)
        return;
    // Rebuilds leave this index alone, so it can lie past the rows of a later load;
    // requestFocusFirstCard relies on lastRowBuilt for that.
    _lastFocusedRow = row;
    Q_EMIT lastFocusedRowChanged();
}

TvHomeController::FocusTarget TvHomeController::requestFocusFirstCard(bool lastRowBuilt, bool firstCardReady)
{
    if (lastRowBuilt)
        return FocusTarget::LastFocusedRow;
    if (firstCardReady)
        return FocusTarget::FirstCard;
    // Only the end of a load lowers this again.
    _setPendingFocus(true);
    return FocusTarget::Pending;
}
