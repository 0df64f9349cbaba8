/*
 * Drives the first run: it loads and stores the welcome flag, gathers the choices of the steps in
 * one state value, and submits them as a store followed by its music preferences. Each edit goes
 * through _change, which publishes a new state only when something differs. The submission works
 * from a copy of the state taken at its start, so later edits do not reach requests under way.
 * Presets should be fetched before the default moods are asked for, as those are looked up among
 * them.
 */
#include "providers/onboarding_notifier.h"

#include "platform/preferences.h"
#include "services/api/api_exception.h"
#include "services/store/store_service.h"
#include "utils/async.h"
#include "utils/log.h"

#include <QPointer>

using namespace Qt::StringLiterals;

OnboardingNotifier::OnboardingNotifier(Preferences *preferences, StoreService &stores, QObject *parent)
    : QObject(parent)
    , _preferences(preferences)
    , _stores(stores)
{
}

// Nothing is waited for here; the co_return only makes this a coroutine, so the flag is published
// before the call returns.
QCoro::Task<> OnboardingNotifier::loadWelcomeFlag()
{
    _change([&](OnboardingState &next) {
        next.hasSeenWelcome = _preferences && _preferences->get<bool>(welcomeKey).value_or(false);
    });
    co_return;
}

QCoro::Task<> OnboardingNotifier::markWelcomeSeen()
{
    // The flag is flushed before it is published, so listeners never act on one that failed to be
    // written. Without preferences it holds for this run only.
    if (_preferences) {
        _preferences->setValue(welcomeKey, true);
        if (!_preferences->flush())
            throw WelcomeFlagWriteError("the preferences could not be written");
    }
    _change([&](OnboardingState &next) {
        next.hasSeenWelcome = true;
    });
    co_return;
}

QCoro::Task<> OnboardingNotifier::fetchPresets()
{
    // The built-in presets count as filled too, so after a fallback the server is not asked again.
    if (!_state.presets.isEmpty())
        co_return;
    QPointer self(this);
    // Stays empty on either failure, which makes an error and an empty answer take the same
    // fallback below.
    QList<PresetResponse> presets;
    try {
        presets = co_await _stores.getPresets();
    } catch (const ApiException &error) {
        qCWarning(lcStore).noquote() << u"프리셋 조회 실패, 폴백 사용: "_s + error.message;
    } catch (...) {
        qCWarning(lcStore).noquote() << u"프리셋 조회 실패, 폴백 사용: "_s + describeCurrentException();
    }
    if (!self)
        co_return;
    _change([&](OnboardingState &next) {
        next.presets = presets.isEmpty() ? Onboarding::builtInPresets() : presets;
    });
}

void OnboardingNotifier::selectBusinessType(const QString &businessType, const QString &businessTypeName)
{
    _change([&](OnboardingState &next) {
        next.businessType = businessType;
        next.businessTypeName = businessTypeName;
    });
}

void OnboardingNotifier::saveStoreInfo(std::optional<QString> storeName, std::optional<QString> storeAddress,
                                       std::optional<QString> phoneNumber, std::optional<QString> operatingHours,
                                       bool isUnmanned)
{
    // The edit moves out of the parameters, so it must run only once.
    _change([&](OnboardingState &next) {
        next.storeName = std::move(storeName);
        next.storeAddress = std::move(storeAddress);
        next.phoneNumber = std::move(phoneNumber);
        next.operatingHours = std::move(operatingHours);
        next.isUnmanned = isUnmanned;
    });
}

void OnboardingNotifier::toggleMood(const QString &mood)
{
    // With three moods selected a fourth is ignored until one is removed. Removing the first moves
    // the second into its place, and the first is the one submitted.
    _change([&](OnboardingState &next) {
        if (next.selectedMoods.contains(mood))
            next.selectedMoods.removeAll(mood);
        else if (next.selectedMoods.size() < Onboarding::maxMoods)
            next.selectedMoods << mood;
    });
}

void OnboardingNotifier::toggleLanguage(const QString &code)
{
    // There is no upper limit, and the last language can be removed; an empty list is then left
    // out of the submission.
    _change([&](OnboardingState &next) {
        if (next.preferredLangs.contains(code))
            next.preferredLangs.removeAll(code);
        else
            next.preferredLangs << code;
    });
}

void OnboardingNotifier::setLyricsPref(const QString &lyricsPref)
{
    _change([&](OnboardingState &next) {
        next.lyricsPref = lyricsPref;
    });
}

void OnboardingNotifier::setPreferredVocalType(const QString &vocalType)
{
    _change([&](OnboardingState &next) {
        next.preferredVocalType = vocalType;
    });
}

void OnboardingNotifier::initMoodsFromPreset()
{
    // Moods already picked are kept when the step is opened again.
    if (!_state.selectedMoods.isEmpty())
        return;
    // The limit of three is not applied here. Given four defaults, toggleMood only removes until
    // two are left, and then adds again.
    _change([&](OnboardingState &next) {
        next.selectedMoods = _state.defaultMoodsForBusinessType();
    });
}

QCoro::Task<bool> OnboardingNotifier::submitOnboarding(bool skip)
{
    if (!_state.businessType || !_state.storeName)
        co_return false;
    QPointer self(this);
    // Everything the requests need is taken now: the state may change while
    // they run.
    const OnboardingState chosen = _state;
    // Held as a local so that the second request does not go through this object, which may be
    // gone after the first wait.
    StoreService &stores = _stores;
    _change([&](OnboardingState &next) {
        next.isSubmitting = true;
        next.errorMessage.reset();
    });

    // The bodies are built before each wait: a temporary inside a co_await
    // expression is not safe with every compiler.
    CreateStoreRequest create{
        .storeName = *chosen.storeName,
        .businessType = *chosen.businessType,
        .isUnmanned = chosen.isUnmanned,
        .storeAddress = chosen.storeAddress,
        .phoneNumber = chosen.phoneNumber,
        .operatingHours = chosen.operatingHours,
    };
    // Unset means success. An answer that the store already exists leaves it unset, but has
    // already skipped the preferences, which need the id of a newly created store.
    std::optional<QString> failure;
    try {
        const StoreResponse store = co_await stores.createStore(std::move(create));
        if (!skip && !chosen.selectedMoods.isEmpty()) {
            UpdatePreferencesRequest preferences{
                .lyricsPref = chosen.lyricsPref,
                .preferredLanguages = chosen.preferredLangs.isEmpty()
                    ? std::nullopt
                    : std::optional<QStringList>(chosen.preferredLangs),
                .mood = chosen.selectedMoods.first(),
                .preferredVocalType = chosen.preferredVocalType.isEmpty()
                    ? std::nullopt
                    : std::optional<QString>(chosen.preferredVocalType),
            };
            // Handled separately because the store exists by now: a failure here is logged and
            // does not fail the registration.
            try {
                co_await stores.updatePreferences(store.storeId, std::move(preferences));
            } catch (...) {
                qCWarning(lcStore).noquote() << u"음악 선호 설정 실패 (무시): "_s + describeCurrentException();
            }
        }
    } catch (const ApiException &error) {
        // The store is already there: the registration has what it needs.
        if (error.code != u"STORE_ALREADY_EXISTS" && error.type != ApiExceptionType::conflict)
            failure = error.message;
    } catch (...) {
        qCWarning(lcStore).noquote() << u"온보딩 제출 에러: "_s + describeCurrentException();
        failure = u"매장 등록에 실패했습니다. 다시 시도해주세요."_s;
    }
    if (!self)
        co_return false;
    _change([&](OnboardingState &next) {
        next.isSubmitting = false;
        // Assigned whole, so a success leaves no message behind.
        next.errorMessage = failure;
    });
    co_return !failure;
}

void OnboardingNotifier::clearError()
{
    _change([&](OnboardingState &next) {
        next.errorMessage.reset();
    });
}

void OnboardingNotifier::resetChoices()
{
    _change([](OnboardingState &next) { next.clearChoices(); });
}

void OnboardingNotifier::_publish(OnboardingState &&state)
{
    if (state == _state)
        return;
    const OnboardingState previous = std::exchange(_state, std::move(state));
    Q_EMIT stateChanged(previous, _state);
    // Sent after stateChanged and only when the flag itself differs, so signing out, which keeps
    // the flag, does not trigger it.
    if (previous.hasSeenWelcome != _state.hasSeenWelcome)
        Q_EMIT hasSeenWelcomeChanged(_state.hasSeenWelcome);
}
