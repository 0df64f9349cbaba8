/*
 * Builds the home screen's theme, personalized and featured rows from the content state and starts
 * the loads that fill it. Every content change runs _rebuild(), which updates the three lists and
 * then raises contentChanged for the getters that read the state directly. Theme entries appear in
 * a shuffled order that is remembered between rebuilds and dropped by reload(). A new error
 * becomes a snack bar whose action calls refresh(), closing the circle. Both ways to set the
 * controller up end in _attach(), and until then the loads do nothing.
 */
#include "pages/home/home_page_controller.h"

#include "config/app_router.h"
#include "models/lumolist_theme_row.h"
#include "models/mood_playlist.h"
#include "pages/playlist_detail/playlist_detail_flow.h"
#include "providers/content_notifier.h"
#include "providers/playback_notifier.h"
#include "providers/store_notifier.h"
#include "utils/async.h"
#include "utils/log.h"
#include "overlay/overlay_controller.h"
#include "widgets/row_list_model.h"

#include <QUrl>

using namespace Qt::StringLiterals;

HomePageController::HomePageController(QObject *parent)
    : QObject(parent)
    , _themeRows(RowListModel::of<LumolistThemeRow>("themeId", this))
    , _personalized(RowListModel::of<LumolistCard>("id", this))
    , _featured(RowListModel::of<LumolistCard>("id", this))
    , _random(QRandomGenerator::global()->generate())
{
}

HomePageController::HomePageController(ContentNotifier &content, StoreNotifier &store, PlaybackNotifier &playback,
                                       AppNotifier &toast, OverlayController &overlay, AppRouter *router,
                                       quint32 shuffleSeed, QObject *parent)
    : HomePageController(parent)
{
    // Replaces the random seed of the delegated constructor, so the same seed gives the same
    // shuffles.
    _random.seed(shuffleSeed);
    _overlay = &overlay;
    // The flow is a child of the controller and is deleted with it.
    _attach(content, store, playback,
            new PlaylistDetailFlow(content, playback, toast, overlay, router, PlaylistActionSet::Standard, this),
            router);
}

// A bar that asks to refresh this screen goes with it (a sign-out takes the
// home away; its "다시 시도" would then refresh nothing).
HomePageController::~HomePageController()
{
    if (_overlay && _errorSnackBar)
        _overlay->hideSnackBar(*_errorSnackBar);
}

void HomePageController::setContainer(AppContainer *container)
{
    // Only the first container is taken; another _attach() would add a second flow and connect the
    // signals twice.
    if (!container || _container)
        return;
    _container = container;
    _overlay = &container->overlayProvider();
    _attach(container->contentProvider(), container->storeProvider(), container->playbackProvider(),
            new PlaylistDetailFlow(*container, PlaylistActionSet::Standard, this), &container->routerProvider());
}

void HomePageController::_attach(ContentNotifier &content, StoreNotifier &store, PlaybackNotifier &playback,
                                 PlaylistDetailFlow *flow, AppRouter *router)
{
    _content = &content;
    _store = &store;
    _playback = &playback;
    _flow = flow;
    _router = router;
    connect(&content, &ContentNotifier::stateChanged, this, &HomePageController::_onContentChanged);
    connect(&store, &StoreNotifier::stateChanged, this, &HomePageController::storeChanged);
    Q_EMIT attached();
    Q_EMIT storeChanged();
    // Last, once every member is set: it fills the lists from a state that may already be loaded.
    _rebuild();
}

PlaybackStateModel *HomePageController::playback() const
{
    return _playback ? _playback->stateModel() : nullptr;
}

QString HomePageController::storeName() const
{
    const QString name = _store ? _store->storeName() : QString();
    // An empty name counts as no name, so the header is not left blank.
    return name.isEmpty() ? u"매장"_s : name;
}

void HomePageController::start()
{
    // The platform's one-time permission request would follow the load; the
    // desktop host asks for nothing.
    fireAndLog(lcContent, loadData(), u"[Home] 홈 데이터 로드 실패 (무시): "_s);
}

void HomePageController::refresh()
{
    fireAndLog(lcContent, reload(), u"[Home] 새로고침 실패 (무시): "_s);
}

QCoro::Task<> HomePageController::loadData()
{
    if (!_content || !_store)
        co_return;
    // The controller can be deleted during any of the waits below, so members are read again only
    // after the check.
    QPointer self(this);
    // All four run at once; none of them throws, each reports through its state.
    QCoro::Task<> banners = _content->fetchBanners();
    // A QCoro task starts running when it is called, not when it is awaited, so the wait is about
    // as long as the slowest fetch, not the sum of all four.
    QCoro::Task<> themes = _content->fetchHomeThemes();
    QCoro::Task<> personalized = _content->fetchPersonalizedTheme();
    QCoro::Task<> store = _store->fetchMyStore();
    co_await std::move(banners);
    co_await std::move(themes);
    co_await std::move(personalized);
    co_await std::move(store);
    if (!self || !_content || !_isShown())
        co_return;
    // Decided only after the theme fetch has ended; earlier the list could be empty just because
    // it had not arrived.
    if (_content->state().homeThemes.isEmpty())
        co_await _content->fetchFeatured();
}

QCoro::Task<> HomePageController::reload()
{
    QPointer self(this);
    // Counts overlapping refreshes, so the indicator changes only at the ends. With two at once
    // the count goes 1, 2, 1, 0 and the signal is raised at the first 1 and at 0.
    if (++_refreshes == 1)
        Q_EMIT refreshingChanged();
    // Forgetting the orders before the rebuild reshuffles the themes already held at once, without
    // waiting for the server.
    _shuffled.clear();
    _rebuild();
    co_await loadData();
    // The count belongs to the controller, so with the controller gone there is nothing left to
    // lower.
    if (!self)
        co_return;
    if (--_refreshes == 0)
        Q_EMIT refreshingChanged();
}

bool HomePageController::_isShown() const
{
    // The home lives in the tab shell. Once the shell has left (a session's
    // end takes the user to the login screen), the page is on its way out
    // even while its view lingers, and what it would load now would go out
    // without a session.
    return !_router || _router->shellShown();
}

void HomePageController::_onContentChanged(const ContentState &previous, const ContentState &current)
{
    // Comes before the error check, whose early return would otherwise skip the rebuild for
    // ordinary changes.
    _rebuild();
    // Every new failure is told once and cleared at once, so the same failure
    // told again later shows again.
    const std::optional<QString> &error = current.errorMessage;
    // An error equal to the previous one is the same failure carried along by an unrelated change,
    // not a new one.
    if (!error || error->isEmpty() || error == previous.errorMessage || !_overlay || !_content)
        return;
    // The action holds a guarded pointer because the overlay, not this controller, keeps the bar.
    SnackBar bar{.text = u"새로고침에 실패했습니다"_s,
                 .durationMs = 0,
                 .actionLabel = u"다시 시도"_s,
                 .onAction =
                     [self = QPointer(this)] {
                         if (self)
                             self->refresh();
                     }};
    // Kept so the destructor can take down this bar.
    _errorSnackBar = _overlay->showSnackBar(std::move(bar));
    _content->clearError();
}

// Gives the theme's entries in their remembered order, shuffling them on first use or when their
// number has changed. The reference points into _shuffled and is good only until that hash
// changes, so callers use it at once.
const QList<ThemeLumolistResponse> &HomePageController::_shuffledFor(const HomeThemeResponse &theme)
{
    if (const auto kept = _shuffled.constFind(theme.themeId);
        kept != _shuffled.cend() && kept->size() == theme.lumolists.size())
        return *kept;
    QList<ThemeLumolistResponse> order = theme.lumolists;
    // A Fisher-Yates shuffle: each step swaps position i with a random one from 0 to i. Four
    // entries take steps i = 3, 2, 1 with bounds 4, 3, 2; none or one takes no step.
    for (qsizetype i = order.size() - 1; i > 0; --i)
        order.swapItemsAt(i, qsizetype(_random.bounded(quint32(i + 1))));
    return *_shuffled.insert(theme.themeId, std::move(order));
}

std::optional<QList<ThemeLumolistResponse>> HomePageController::shuffledLumolists(const QString &themeId) const
{
    // Only looks up and never shuffles, so a theme without a remembered order gives nullopt.
    const auto kept = _shuffled.constFind(themeId);
    if (kept == _shuffled.cend())
        return std::nullopt;
    return *kept;
}

// Recomputes all three lists from the current state, whichever part of it changed. The models get
// the complete new rows through update() and stay the same objects, so views can hold on to them.
void HomePageController::_rebuild()
{
    if (!_content)
        return;
    const ContentState &state = _content->state();

    QList<LumolistThemeRow> themes;
    for (const HomeThemeResponse &theme : state.homeThemes) {
        // A theme without entries gets no row, so the model can have fewer rows than the state has
        // themes.
        if (theme.lumolists.isEmpty())
            continue;
        LumolistThemeRow row{theme.themeId, theme.themeName, {}};
        for (const ThemeLumolistResponse &entry : _shuffledFor(theme))
            row.lumolists << LumolistCard::fromTheme(entry);
        themes << row;
    }
    _themeRows->update(themes);

    QList<LumolistCard> personalized;
    if (state.personalizedTheme) {
        for (const PersonalizedLumolistResponse &entry : state.personalizedTheme->lumolists)
            personalized << LumolistCard::fromPersonalized(entry);
    }
    _personalized->update(personalized);

    QList<LumolistCard> featured;
    // first() needs a count no larger than the list, hence the smaller of the two.
    for (const MoodPlaylistResponse &response : state.featuredPlaylists.first(
             qMin<qsizetype>(featuredShown, state.featuredPlaylists.size())))
        featured << LumolistCard::fromPlaylist(MoodPlaylist::fromResponse(response));
    _featured->update(featured);

    // Raised after the lists are updated, since showsPersonalized() and hasFeatured() read their
    // row counts.
    Q_EMIT contentChanged();
}

// Themes already held win over any loading flag, so a refresh does not replace them with the
// spinner. Without them the spinner stays while themes load, or while a general load runs and no
// featured playlist is held.
HomePageController::ThemesArea HomePageController::themesArea() const
{
    if (!_content)
        return Spinner;
    const ContentState &state = _content->state();
    if (!state.homeThemes.isEmpty())
        return Themes;
    if (state.isThemesLoading)
        return Spinner;
    if (state.isLoading && state.featuredPlaylists.isEmpty())
        return Spinner;
    // Also the answer when nothing at all is held; hasFeatured() tells the two cases apart.
    return Featured;
}

QString HomePageController::personalizedName() const
{
    return _content && _content->state().personalizedTheme ? _content->state().personalizedTheme->themeName
                                                            : QString();
}

bool HomePageController::showsPersonalized() const
{
    // The personalized row belongs to the themes view, so it stays hidden beside the featured
    // fallback even when it has cards.
    return themesArea() == Themes && _personalized->rowCount() > 0;
}

bool HomePageController::hasFeatured() const
{
    return _featured->rowCount() > 0;
}

// Points into the notifier's state, so the result is for use within the calling method and must
// not be kept across a state change.
const BannerResponse *HomePageController::_firstBanner() const
{
    if (!_content || _content->state().banners.isEmpty())
        return nullptr;
    return &_content->state().banners.first();
}

QString HomePageController::bannerTitle() const
{
    const BannerResponse *banner = _firstBanner();
    return banner ? banner->title : u"루모뮤직에 오신 것을 환영합니다"_s;
}

QString HomePageController::bannerSubtitle() const
{
    const BannerResponse *banner = _firstBanner();
    // A banner without a subtitle keeps its own title but gets the default subtitle, while a
    // missing badge or image becomes an empty string.
    if (banner && banner->subtitle)
        return *banner->subtitle;
    return u"매장에 어울리는 음악을 AI가 추천해 드립니다."_s;
}

QString HomePageController::bannerBadge() const
{
    const BannerResponse *banner = _firstBanner();
    return banner ? banner->badgeText.value_or(QString()) : QString();
}

QString HomePageController::bannerImageUrl() const
{
    const BannerResponse *banner = _firstBanner();
    return banner ? banner->imageUrl.value_or(QString()) : QString();
}

int HomePageController::bannerCount() const
{
    return _content ? int(_content->state().banners.size()) : 0;
}

void HomePageController::tapBanner()
{
    const BannerResponse *banner = _firstBanner();
    if (!banner)
        return;
    // Only a lumolist link does something; "external", "notice" and an
    // empty target do nothing.
    if (const std::optional<QString> target = banner->playlistTarget())
        openLumolist(*target);
}

void HomePageController::bannerImageFailed(const QString &error)
{
    // Only logged; the state and the other banner texts stay as they are.
    qCDebug(lcUi).noquote() << u"[Home] 배너 이미지 로드 실패: "_s + error;
    qCDebug(lcUi).noquote() << u"[Home] 배너 이미지 URL: "_s + bannerImageUrl();
}

void HomePageController::openLumolist(const QString &id)
{
    if (_flow)
        fireAndLog(lcContent, _flow->open(id), u"[Home] 플레이리스트 열기 실패 (무시): "_s);
}

void HomePageController::openTheme(const QString &themeId)
{
    // Encoding keeps the id a single path segment: "a/b" is pushed as "a%2Fb" and does not add a
    // level to the route.
    if (_router)
        _router->push(u"/home/theme/"_s + QString::fromLatin1(QUrl::toPercentEncoding(themeId)));
}

void HomePageController::openMoodRecommendations()
{
    if (_router)
        _router->push(u"/mood-recommendations"_s);
}

void HomePageController::goToPlayer()
{
    if (_router)
        _router->go(u"/"_s);
}
