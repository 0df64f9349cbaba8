/*
 * Loads the home feed and playlist details from the content service and publishes each result as a
 * new state. The four list fetches share one coroutine, which differs only in the list, the flag,
 * the call and the texts it is given. Details pass through a cache that is swept before each
 * lookup. The notifier may be destroyed while a request is waiting, so every coroutine checks a
 * guarded pointer before it touches members again.
 */
#include "providers/content_notifier.h"

#include "services/api/api_exception.h"
#include "services/content/content_service.h"
#include "utils/async.h"
#include "utils/clock.h"
#include "utils/log.h"

#include <QPointer>

using namespace Qt::StringLiterals;

ContentNotifier::ContentNotifier(ContentService &service, Clock &clock, QObject *parent)
    : QObject(parent)
    , _service(service)
    , _clock(clock)
{
}

// The callable and the texts are taken by value, so they live in the coroutine's frame: the
// callers return the task without awaiting it, and their own locals are gone by the time the
// answer arrives.
template<typename List, typename Call>
QCoro::Task<> ContentNotifier::_fetchList(List ContentState::*field, bool ContentState::*loading, Call call,
                                          QString logPrefix, QString fixedError)
{
    QPointer self(this);
    // Read before the wait, because it settles both ends of the fetch: whether loading is shown
    // now and whether a failure is shown later.
    const bool hadData = !(_state.*field).isEmpty();
    if (!hadData) {
        _change([&](ContentState &next) {
            next.*loading = true;
            next.errorMessage.reset();
        });
    }

    std::optional<List> answer;
    std::optional<QString> failure;
    try {
        answer = co_await call();
    } catch (const ApiException &error) {
        failure = error.message;
    } catch (...) {
        if (self)
            qCWarning(lcContent).noquote() << logPrefix + describeCurrentException();
        failure = fixedError;
    }
    if (!self)
        co_return;

    // Flag and result change in one publication, so listeners never see loading finished without
    // its outcome. An empty answer still replaces the list, and the next fetch then counts as a
    // first load.
    _change([&](ContentState &next) {
        next.*loading = false;
        if (answer)
            next.*field = std::move(*answer);
        else if (!hadData)
            next.errorMessage = failure;
    });
}

QCoro::Task<> ContentNotifier::fetchFeatured()
{
    ContentService &service = _service;
    return _fetchList(&ContentState::featuredPlaylists, &ContentState::isLoading,
                      [&service] { return service.getFeaturedPlaylists(); }, u"추천 플레이리스트 조회 에러: "_s,
                      u"추천 플레이리스트를 불러올 수 없습니다."_s);
}

QCoro::Task<> ContentNotifier::fetchAll()
{
    ContentService &service = _service;
    return _fetchList(&ContentState::allPlaylists, &ContentState::isLoading,
                      [&service] { return service.getAllPlaylists(); }, u"전체 플레이리스트 조회 에러: "_s,
                      u"플레이리스트를 불러올 수 없습니다."_s);
}

QCoro::Task<> ContentNotifier::fetchHomeThemes()
{
    ContentService &service = _service;
    return _fetchList(&ContentState::homeThemes, &ContentState::isThemesLoading,
                      [&service] { return service.getHomeThemes(); }, u"홈 테마 조회 에러: "_s,
                      u"테마 정보를 불러올 수 없습니다."_s);
}

QCoro::Task<> ContentNotifier::fetchBanners()
{
    ContentService &service = _service;
    return _fetchList(&ContentState::banners, &ContentState::isBannersLoading,
                      [&service] { return service.getActiveBanners(); }, u"배너 조회 에러: "_s,
                      u"배너를 불러올 수 없습니다."_s);
}

QCoro::Task<> ContentNotifier::fetchPersonalizedTheme()
{
    QPointer self(this);
    std::optional<PersonalizedThemeResponse> theme;
    try {
        theme = co_await _service.getPersonalizedTheme();
    } catch (...) {
        qCDebug(lcContent).noquote() << u"개인화 테마 조회 스킵: "_s + describeCurrentException();
    }
    if (!self || !theme)
        co_return;
    _change([&](ContentState &next) {
        next.personalizedTheme = std::move(theme);
    });
}

bool ContentNotifier::_isValid(const CachedDetail &entry) const
{
    // With a lifetime of 300000 ms, an entry aged 299999 ms is still used and one aged 300000 ms
    // is dropped.
    const qint64 elapsed = _clock.steadyMs() - entry.cachedAtMs;
    return elapsed >= 0 && elapsed < detailLifetimeMs;
}

QCoro::Task<std::optional<PlaylistDetailResponse>> ContentNotifier::getPlaylistDetail(QString playlistId)
{
    if (playlistId.isEmpty())
        co_return std::nullopt;

    // Sweeping first means that whatever the lookup finds is fresh; it also has to precede the
    // lookup, since a removal invalidates iterators.
    _detailCache.removeIf([this](const auto &entry) { return !_isValid(entry.value()); });
    if (const auto cached = _detailCache.constFind(playlistId); cached != _detailCache.cend()) {
        // Copied out before publishing: a listener may call back in and alter the cache, which
        // would invalidate the iterator. A hit leaves the loading flag and the error untouched.
        PlaylistDetailResponse detail = cached->detail;
        _change([&](ContentState &next) {
            next.selectedPlaylistDetail = detail;
        });
        co_return detail;
    }

    QPointer self(this);
    _change([](ContentState &next) {
        next.isLoading = true;
        next.errorMessage.reset();
    });

    std::optional<PlaylistDetailResponse> detail;
    QString failure;
    try {
        detail = co_await _service.getPlaylistDetail(playlistId);
    } catch (const ApiException &error) {
        failure = error.message;
    } catch (...) {
        if (self)
            qCWarning(lcContent).noquote() << u"플레이리스트 상세 조회 에러: "_s + describeCurrentException();
        failure = u"플레이리스트 정보를 불러올 수 없습니다."_s;
    }
    if (!self)
        co_return std::nullopt;

    // Stamped when the answer arrives, so waiting time doesn't shorten its life. Failures aren't
    // cached, so the next call asks the server again.
    if (detail)
        _detailCache.insert(playlistId, CachedDetail{*detail, _clock.steadyMs()});
    // On failure the previously selected detail stays in the state beside the error.
    _change([&](ContentState &next) {
        next.isLoading = false;
        if (detail)
            next.selectedPlaylistDetail = detail;
        else
            next.errorMessage = failure;
    });
    co_return detail;
}

void ContentNotifier::clearError()
{
    _change([&](ContentState &next) {
        next.errorMessage.reset();
    });
}

void ContentNotifier::_publish(ContentState &&state)
{
    // Every change is told, also one that leaves the state as it was.
    const ContentState previous = std::exchange(_state, std::move(state));
    Q_EMIT stateChanged(previous, _state);
}
