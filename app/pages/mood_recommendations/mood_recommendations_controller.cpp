/*
 * Shows the content state's full playlist list as cards and opens one through a
 * PlaylistDetailFlow. Both ways to supply the services end in _attach, whose handler rebuilds the
 * rows when the list differs and then has _refresh work out the view. start() and refresh() only
 * trigger fetchAll and use no result from it: rows and errors reach the screen through the content
 * state. The icon and texts of the empty and error views follow from _view alone, so viewChanged
 * covers them all.
 */
#include "pages/mood_recommendations/mood_recommendations_controller.h"

#include "models/lumolist_card.h"
#include "models/mood_playlist.h"
#include "pages/playlist_detail/playlist_detail_flow.h"
#include "providers/content_notifier.h"
#include "utils/async.h"
#include "utils/log.h"
#include "widgets/icons.h"

using namespace Qt::StringLiterals;

namespace {

// Gives one card per response in the same order, with no filtering: three responses make three
// rows, even if two are alike.
QList<LumolistCard> rowsOf(const QList<MoodPlaylistResponse> &responses)
{
    QList<LumolistCard> rows;
    rows.reserve(responses.size());
    for (const MoodPlaylistResponse &response : responses)
        rows << LumolistCard::fromPlaylist(MoodPlaylist::fromResponse(response));
    return rows;
}

} // namespace

// The model is made here and not in _attach because lumolists is a CONSTANT property: QML may read
// it before a container is set and is never told of a new pointer.
MoodRecommendationsController::MoodRecommendationsController(QObject *parent)
    : QObject(parent)
    , _rows(RowListModel::of<LumolistCard>("id", this))
{
}

MoodRecommendationsController::MoodRecommendationsController(ContentNotifier &content, PlaybackNotifier &playback,
                                                             AppNotifier &toast, OverlayController &overlay,
                                                             AppRouter *router, QObject *parent)
    : MoodRecommendationsController(parent)
{
    _attach(content, new PlaylistDetailFlow(content, playback, toast, overlay, router,
                                            PlaylistActionSet::MoodRecommendations, this));
}

MoodRecommendationsController::~MoodRecommendationsController() = default;

void MoodRecommendationsController::setContainer(AppContainer *container)
{
    if (!container || _container)
        return;
    _container = container;
    _attach(container->contentProvider(),
            new PlaylistDetailFlow(*container, PlaylistActionSet::MoodRecommendations, this));
}

void MoodRecommendationsController::_attach(ContentNotifier &content, PlaylistDetailFlow *flow)
{
    _content = &content;
    _flow = flow;
    // The rows are updated before the view, so that a change to the grid is announced when its
    // cards are already in place. Comparing the lists spares the rows when only the loading flag
    // or the error changed.
    connect(&content, &ContentNotifier::stateChanged, this,
            [this](const ContentState &previous, const ContentState &current) {
                if (previous.allPlaylists != current.allPlaylists)
                    _rows->update(rowsOf(current.allPlaylists));
                _refresh();
            });
    // The signal tells of later changes only; a list already held is taken over here and shows
    // without waiting for a fetch.
    _rows->update(rowsOf(content.state().allPlaylists));
    _refresh();
    Q_EMIT attached();
}

// Loading wins over an old error: an empty list with isLoading set and an error still held gives
// Spinner, and Error once loading ends. With three playlists the result is Grid, whatever the
// other two fields hold.
MoodRecommendationsController::View MoodRecommendationsController::viewFor(const ContentState &state)
{
    const bool empty = state.allPlaylists.isEmpty();
    if (empty && state.isLoading)
        return View::Spinner;
    if (empty && state.errorMessage)
        return View::Error;
    return empty ? View::Empty : View::Grid;
}

void MoodRecommendationsController::_refresh()
{
    if (!_content)
        return;
    const View view = viewFor(_content->state());
    if (view == _view)
        return;
    _view = view;
    Q_EMIT viewChanged();
}

int MoodRecommendationsController::emptyIcon() const
{
    switch (_view) {
    case View::Error:
        return Icons::wifiOffCode;
    case View::Empty:
        return Icons::musicCode;
    default:
        return 0;
    }
}

QString MoodRecommendationsController::emptyTitle() const
{
    switch (_view) {
    case View::Error:
        return u"플레이리스트를 불러올 수 없습니다"_s;
    case View::Empty:
        return u"추천 플레이리스트가 없습니다"_s;
    default:
        return {};
    }
}

QString MoodRecommendationsController::emptySubtitle() const
{
    switch (_view) {
    case View::Error:
        return u"네트워크 연결을 확인하고 다시 시도해주세요."_s;
    case View::Empty:
        return u"잠시 후 다시 확인해주세요."_s;
    default:
        return {};
    }
}

QString MoodRecommendationsController::emptyActionLabel() const
{
    return _view == View::Error ? u"다시 시도"_s : QString();
}

void MoodRecommendationsController::start()
{
    // The flag is set only when a content service is there, so a call before the container is set
    // does not use up the one fetch.
    if (_started || !_content)
        return;
    _started = true;
    fireAndLog(lcContent, _content->fetchAll(), u"[MoodRecommendations] 전체 플레이리스트 조회 실패 (무시): "_s);
}

void MoodRecommendationsController::refresh()
{
    fireAndLog(lcContent, handleRefresh(), u"[MoodRecommendations] 새로고침 실패 (무시): "_s);
}

QCoro::Task<> MoodRecommendationsController::handleRefresh()
{
    QPointer<ContentNotifier> content = _content;
    // start() does not set _refreshing, so a pull during the first fetch still calls fetchAll;
    // only a second refresh is turned away.
    if (!content || _refreshing)
        co_return;
    // The screen may close during the wait, and the flag may then no longer be touched.
    QPointer self(this);
    _setRefreshing(true);
    co_await content->fetchAll();
    if (self)
        _setRefreshing(false);
}

void MoodRecommendationsController::_setRefreshing(bool refreshing)
{
    if (_refreshing == refreshing)
        return;
    _refreshing = refreshing;
    Q_EMIT refreshingChanged();
}

void MoodRecommendationsController::openLumolist(const QString &id)
{
    if (_flow)
        fireAndLog(lcContent, _flow->open(id), u"[MoodRecommendations] 루모리스트 열기 실패 (무시): "_s);
}
