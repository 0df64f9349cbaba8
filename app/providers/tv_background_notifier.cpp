/*
 * Keeps the background catalogue and the one selection in step with the preferences. The
 * constructor starts the restore: a stored selection is shown as it is, otherwise the first
 * catalogue entry is selected, either now or, through _defaultPending, at a later sign-in.
 * fetchBackgrounds() replaces the catalogue and then checks the stored selection against it,
 * clearing one that is no longer listed. Edits go through _change to _setState, which signals each
 * time.
 */
#include "providers/tv_background_notifier.h"

#include "platform/preferences.h"
#include "services/api/api_exception.h"
#include "services/background/tv_background_api.h"
#include "utils/async.h"
#include "utils/log.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString fetchFailedText = u"배경 이미지를 불러올 수 없습니다."_s;

} // namespace

TvBackgroundNotifier::TvBackgroundNotifier(TvBackgroundApi &api, Preferences *preferences, bool signedIn,
                                           QObject *parent)
    : QObject(parent)
    , _api(api)
    , _preferences(preferences)
    , _signedIn(signedIn)
{
    // The task runs at once up to its first suspension, so a stored selection is in the state
    // before the constructor returns. No listener is connected by then, so an owner has to read
    // the first state itself.
    fireAndLog(lcSettings, _restoreSelectionFromLocal(), u"TV 배경 로컬 복원 실패: "_s);
}

std::optional<TvBackgroundNotifier::StoredSelection> TvBackgroundNotifier::_storedSelection() const
{
    // Missing preferences count as nothing stored, so a start without them goes to the default
    // selection.
    if (!_preferences)
        return std::nullopt;
    const std::optional<QString> id = _preferences->get<QString>(idKey);
    const std::optional<QString> url = _preferences->get<QString>(urlKey);
    if (!id || !url)
        return std::nullopt;
    return StoredSelection{*id, *url, _preferences->get<QString>(mediaTypeKey).value_or(u"image"_s)};
}

QCoro::Task<> TvBackgroundNotifier::_restoreSelectionFromLocal()
{
    try {
        const std::optional<StoredSelection> stored = _storedSelection();
        if (!stored) {
            if (!_signedIn) {
                // Asking for the catalogue without an account would only end
                // in the session-expired message of someone who never
                // signed in.
                _defaultPending = true;
                co_return;
            }
            co_await _selectDefaultBackground();
            co_return;
        }
        // Shown as stored: the catalogue is neither fetched nor compared
        // here, so a start needs no server.
        _change([&](TvBackgroundState &next) { next.select(stored->id, stored->url, stored->mediaType); });
    } catch (...) {
        qCWarning(lcSettings).noquote() << u"TV 배경 로컬 복원 실패: "_s + describeCurrentException();
    }
}

QCoro::Task<> TvBackgroundNotifier::_selectDefaultBackground()
{
    QPointer<TvBackgroundNotifier> self(this);
    std::optional<TvBackground> first;
    try {
        const QList<TvBackground> backgrounds = co_await _api.getBackgrounds();
        // An empty catalogue leaves everything unselected, and a failure below is only logged:
        // errorMessage stays as it was.
        if (!self || backgrounds.isEmpty())
            co_return;
        _change([&](TvBackgroundState &next) { next.backgrounds = backgrounds; });
        first = backgrounds.first();
    } catch (...) {
        if (self)
            qCWarning(lcSettings).noquote() << u"TV 기본 배경 설정 실패: "_s + describeCurrentException();
        co_return;
    }
    // The paths that leave first empty have returned above, so the dereference holds. Going
    // through selectBackground() also stores the entry, and the next start can restore it without
    // the catalogue.
    co_await selectBackground(*first);
}

QCoro::Task<> TvBackgroundNotifier::fetchBackgrounds()
{
    QPointer<TvBackgroundNotifier> self(this);
    // Decided once, before the await, and used again on failure. With entries present a refresh
    // raises no loading and a failure leaves errorMessage alone; with none, loading is raised and
    // a failure sets the text.
    const bool withList = !_state.backgrounds.isEmpty();
    if (!withList)
        _change([](TvBackgroundState &next) {
            next.isLoading = true;
            next.errorMessage.reset();
        });

    std::optional<QList<TvBackground>> backgrounds;
    std::optional<QString> failure;
    try {
        backgrounds = co_await _api.getBackgrounds();
    } catch (const ApiException &error) {
        failure = error.message;
    } catch (...) {
        if (self)
            qCWarning(lcSettings).noquote() << u"TV 배경 이미지 조회 에러: "_s + describeCurrentException();
        failure = fetchFailedText;
    }
    if (!self)
        co_return;

    // Only a failure leaves this unset. An empty list is a valid answer: it is published, and
    // since no id can match it, a stored selection is then cleared.
    if (!backgrounds) {
        // With a list on screen a failed refresh only ends the loading.
        if (withList)
            _change([](TvBackgroundState &next) { next.isLoading = false; });
        else
            _change([&](TvBackgroundState &next) {
                next.isLoading = false;
                next.errorMessage = failure;
            });
        co_return;
    }
    _change([&](TvBackgroundState &next) {
        next.backgrounds = *backgrounds;
        next.isLoading = false;
    });
    // Runs after the new catalogue is published, because _restoreSelection() looks the stored id
    // up in _state.backgrounds.
    co_await _restoreSelection();
}

QCoro::Task<> TvBackgroundNotifier::_restoreSelection()
{
    try {
        const std::optional<StoredSelection> stored = _storedSelection();
        // Without a stored pair the selection in the state stays unchecked, which is also the case
        // when there are no preferences.
        if (!stored)
            co_return;
        // Only the id is compared. A stored "b7" against a catalogue of "b1" and "b2" is not
        // listed, so the selection goes from both the state and the preferences.
        const bool listed = std::any_of(_state.backgrounds.cbegin(), _state.backgrounds.cend(),
                                        [&](const TvBackground &entry) { return entry.backgroundId == stored->id; });
        if (!listed) {
            co_await clearSelection();
            co_return;
        }
        // The stored address wins over the one the catalogue gives now.
        _change([&](TvBackgroundState &next) { next.select(stored->id, stored->url, stored->mediaType); });
    } catch (...) {
        qCWarning(lcSettings).noquote() << u"TV 배경 설정 복원 실패: "_s + describeCurrentException();
    }
}

QCoro::Task<> TvBackgroundNotifier::selectBackground(TvBackground background)
{
    // A choice made while signed out cancels the waiting default, which would otherwise replace it
    // at the next sign-in.
    _defaultPending = false;
    _change([&](TvBackgroundState &next) {
        next.select(background.backgroundId, background.imageUrl, background.mediaType);
    });
    if (!_preferences)
        co_return;
    try {
        // The three keys go together: the id, the address, then the type.
        _preferences->setValue(idKey, background.backgroundId);
        _preferences->setValue(urlKey, background.imageUrl);
        _preferences->setValue(mediaTypeKey, background.mediaType);
        // A failed write is only logged: the state changed first, so the selection stays shown for
        // this run but may be missing at the next start.
        if (!_preferences->flush())
            qCWarning(lcSettings).noquote() << u"TV 배경 설정 저장 실패: "_s + u"the preferences could not be written"_s;
    } catch (...) {
        qCWarning(lcSettings).noquote() << u"TV 배경 설정 저장 실패: "_s + describeCurrentException();
    }
}

QCoro::Task<> TvBackgroundNotifier::clearSelection()
{
    // Clearing counts as a choice too, so no default follows at the next sign-in of this run. A
    // later start finds nothing stored and goes for the default again.
    _defaultPending = false;
    _change([](TvBackgroundState &next) { next.clearSelection(); });
    if (!_preferences)
        co_return;
    try {
        // The media type stays: it is read only together with the other two,
        // which a selection always writes with it.
        _preferences->remove(idKey);
        _preferences->remove(urlKey);
        if (!_preferences->flush())
            qCWarning(lcSettings).noquote() << u"TV 배경 설정 삭제 실패: "_s + u"the preferences could not be written"_s;
    } catch (...) {
        qCWarning(lcSettings).noquote() << u"TV 배경 설정 삭제 실패: "_s + describeCurrentException();
    }
}

void TvBackgroundNotifier::setSignedIn(bool signedIn)
{
    // Only the step from signed out to signed in counts; a repeated true starts nothing.
    const bool signingIn = signedIn && !_signedIn;
    _signedIn = signedIn;
    if (signingIn && _defaultPending) {
        // Lowered before the task starts, so that one start yields at most one delayed default,
        // even if the fetch fails.
        _defaultPending = false;
        fireAndLog(lcSettings, _selectDefaultBackground(), u"TV 기본 배경 설정 실패: "_s);
    }
}

void TvBackgroundNotifier::_setState(TvBackgroundState state)
{
    // There is no equality test, so a listener that cares about real changes must compare the two
    // states. The previous one is a local and ends with this call, so a reference to it must not
    // be kept.
    const TvBackgroundState previous = std::exchange(_state, std::move(state));
    Q_EMIT stateChanged(previous, _state);
}
