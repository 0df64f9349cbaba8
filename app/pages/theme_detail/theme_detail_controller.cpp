/*
 * Derives what a theme's screen shows from the shared content state and the theme id. A state
 * change and a new id both lead to _refresh, which updates the row model, then recomputes the view
 * and the name and signals when either differs. The title and the empty texts are computed from
 * those two stored values, so one signal covers them. start() only asks for a fetch, whose result
 * comes back through stateChanged.
 */
#include "pages/theme_detail/theme_detail_controller.h"

#include "models/lumolist_card.h"
#include "pages/playlist_detail/playlist_detail_flow.h"
#include "providers/content_notifier.h"
#include "utils/async.h"
#include "utils/log.h"
#include "widgets/icons.h"

using namespace Qt::StringLiterals;

namespace {

// No theme gives no rows, so the grid is cleared when the theme disappears from the state.
QList<LumolistCard> rowsOf(const HomeThemeResponse *theme)
{
    QList<LumolistCard> rows;
    if (!theme)
        return rows;
    for (const ThemeLumolistResponse &lumolist : theme->lumolists)
        rows << LumolistCard::fromTheme(lumolist);
    return rows;
}

} // namespace

ThemeDetailController::ThemeDetailController(QObject *parent)
    : QObject(parent)
    , _rows(RowListModel::of<LumolistCard>("id", this))
{
}

ThemeDetailController::ThemeDetailController(ContentNotifier &content, PlaybackNotifier &playback,
                                             AppNotifier &toast, OverlayController &overlay, AppRouter *router,
                                             QString themeId, QObject *parent)
    : ThemeDetailController(parent)
{
    // The id has to be in place before the attach, which looks the theme up at once.
    _themeId = std::move(themeId);
    _attach(content, new PlaylistDetailFlow(content, playback, toast, overlay, router, PlaylistActionSet::Standard,
                                            this));
}

ThemeDetailController::~ThemeDetailController() = default;

void ThemeDetailController::setContainer(AppContainer *container)
{
    if (!container || _container)
        return;
    _container = container;
    _attach(container->contentProvider(), new PlaylistDetailFlow(*container, PlaylistActionSet::Standard, this));
}

void ThemeDetailController::_attach(ContentNotifier &content, PlaylistDetailFlow *flow)
{
    _content = &content;
    _flow = flow;
    connect(&content, &ContentNotifier::stateChanged, this, [this] { _refresh(); });
    // The signal reports later changes only; themes that are already held need this first pass.
    _refresh();
    Q_EMIT attached();
}

void ThemeDetailController::setThemeId(const QString &themeId)
{
    if (_themeId == themeId)
        return;
    _themeId = themeId;
    Q_EMIT themeIdChanged();
    _refresh();
}

// The pointer leads into the state's own list, so use it at once and do not keep it across a wait
// or a state change.
const HomeThemeResponse *ThemeDetailController::findTheme(const ContentState &state, const QString &themeId)
{
    for (const HomeThemeResponse &theme : state.homeThemes) {
        if (theme.themeId == themeId)
            return &theme;
    }
    return nullptr;
}

ThemeDetailController::View ThemeDetailController::viewFor(const ContentState &state, const QString &themeId)
{
    const HomeThemeResponse *theme = findTheme(state, themeId);
    // Loading counts only while the theme is missing, so a reload does not replace a grid on show
    // with the spinner.
    if (!theme)
        return state.isThemesLoading ? View::Spinner : View::NotFound;
    return theme->lumolists.isEmpty() ? View::Empty : View::Grid;
}

void ThemeDetailController::_refresh()
{
    if (!_content)
        return;
    const ContentState &state = _content->state();
    const HomeThemeResponse *theme = findTheme(state, _themeId);
    // The model matches rows by id, so an unchanged theme touches no cell.
    _rows->update(rowsOf(theme));
    const View view = viewFor(state, _themeId);
    const QString name = theme ? theme->themeName : QString();
    // When only the lumolists changed and the view is still the grid, this returns: the model has
    // been updated already, and no property behind viewChanged differs.
    if (view == _view && name == _themeName)
        return;
    _view = view;
    _themeName = name;
    Q_EMIT viewChanged();
}

QString ThemeDetailController::title() const
{
    return _view == View::Empty || _view == View::Grid ? _themeName : u"테마 상세"_s;
}

int ThemeDetailController::emptyIcon() const
{
    return _view == View::NotFound || _view == View::Empty ? Icons::musicCode : 0;
}

QString ThemeDetailController::emptyTitle() const
{
    switch (_view) {
    case View::NotFound:
        return u"테마를 찾을 수 없습니다"_s;
    case View::Empty:
        return u"루모리스트가 없습니다"_s;
    default:
        return {};
    }
}

QString ThemeDetailController::emptySubtitle() const
{
    switch (_view) {
    case View::NotFound:
        return u"홈 화면으로 돌아가서 다시 시도해주세요."_s;
    case View::Empty:
        return u"잠시 후 다시 확인해주세요."_s;
    default:
        return {};
    }
}

void ThemeDetailController::start()
{
    // Without a content notifier _started stays false, so a call after the attach can still fetch.
    if (_started || !_content)
        return;
    _started = true;
    // The check is for any themes, not for this one: if others are held and this id is not among
    // them, no request goes out and the screen shows not found.
    if (_content->state().homeThemes.isEmpty())
        fireAndLog(lcContent, _content->fetchHomeThemes(), u"[ThemeDetail] 테마 조회 실패 (무시): "_s);
}

void ThemeDetailController::openLumolist(const QString &id)
{
    if (_flow)
        fireAndLog(lcContent, _flow->open(id), u"[ThemeDetail] 루모리스트 열기 실패 (무시): "_s);
}
