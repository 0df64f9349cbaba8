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

QVariantList OnboardingNotifier::presetList() const
{
    QVariantList list;
    for (const PresetResponse &preset : _state.presets) {
        list << QVariantMap{{u"businessType"_s, preset.businessType},
                            {u"presetName"_s, preset.presetName},
                            {u"defaultMoods"_s, preset.defaultMoods}};
    }
    return list;
}

QCoro::Task<> OnboardingNotifier::loadWelcomeFlag()
{
    OnboardingState next = _state;
    next.hasSeenWelcome = _preferences && _preferences->get<bool>(welcomeKey).value_or(false);
    _publish(std::move(next));
    co_return;
}

QCoro::Task<> OnboardingNotifier::markWelcomeSeen()
{
    if (_preferences) {
        _preferences->setValue(welcomeKey, true);
        if (!_preferences->flush())
            throw WelcomeFlagWriteError("the preferences could not be written");
    }
    OnboardingState next = _state;
    next.hasSeenWelcome = true;
    _publish(std::move(next));
    co_return;
}

QCoro::Task<> OnboardingNotifier::fetchPresets()
{
    if (!_state.presets.isEmpty())
        co_return;
    QPointer self(this);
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
    OnboardingState next = _state;
    next.presets = presets.isEmpty() ? Onboarding::builtInPresets() : presets;
    _publish(std::move(next));
}

void OnboardingNotifier::selectBusinessType(const QString &businessType, const QString &businessTypeName)
{
    OnboardingState next = _state;
    next.businessType = businessType;
    next.businessTypeName = businessTypeName;
    _publish(std::move(next));
}

void OnboardingNotifier::saveStoreInfo(std::optional<QString> storeName, std::optional<QString> storeAddress,
                                       std::optional<QString> phoneNumber, std::optional<QString> operatingHours,
                                       bool isUnmanned)
{
    OnboardingState next = _state;
    next.storeName = std::move(storeName);
    next.storeAddress = std::move(storeAddress);
    next.phoneNumber = std::move(phoneNumber);
    next.operatingHours = std::move(operatingHours);
    next.isUnmanned = isUnmanned;
    _publish(std::move(next));
}

void OnboardingNotifier::toggleMood(const QString &mood)
{
    OnboardingState next = _state;
    if (next.selectedMoods.contains(mood))
        next.selectedMoods.removeAll(mood);
    else if (next.selectedMoods.size() < Onboarding::maxMoods)
        next.selectedMoods << mood;
    _publish(std::move(next));
}

void OnboardingNotifier::toggleLanguage(const QString &code)
{
    OnboardingState next = _state;
    if (next.preferredLangs.contains(code))
        next.preferredLangs.removeAll(code);
    else
        next.preferredLangs << code;
    _publish(std::move(next));
}

void OnboardingNotifier::setLyricsPref(const QString &lyricsPref)
{
    OnboardingState next = _state;
    next.lyricsPref = lyricsPref;
    _publish(std::move(next));
}

void OnboardingNotifier::setPreferredVocalType(const QString &vocalType)
{
    OnboardingState next = _state;
    next.preferredVocalType = vocalType;
    _publish(std::move(next));
}

void OnboardingNotifier::initMoodsFromPreset()
{
    if (!_state.selectedMoods.isEmpty())
        return;
    OnboardingState next = _state;
    next.selectedMoods = _state.defaultMoodsForBusinessType();
    _publish(std::move(next));
}

QCoro::Task<bool> OnboardingNotifier::submitOnboarding(bool skip)
{
    if (!_state.businessType || !_state.storeName)
        co_return false;
    QPointer self(this);
    // Everything the requests need is taken now: the state may change while
    // they run.
    const OnboardingState chosen = _state;
    StoreService &stores = _stores;
    OnboardingState submitting = _state;
    submitting.isSubmitting = true;
    submitting.errorMessage.reset();
    _publish(std::move(submitting));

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
    OnboardingState next = _state;
    next.isSubmitting = false;
    next.errorMessage = failure;
    _publish(std::move(next));
    co_return !failure;
}

void OnboardingNotifier::clearError()
{
    OnboardingState next = _state;
    next.errorMessage.reset();
    _publish(std::move(next));
}

void OnboardingNotifier::resetChoices()
{
    _publish(_state.withoutChoices());
}

void OnboardingNotifier::_publish(OnboardingState &&state)
{
    if (state == _state)
        return;
    const OnboardingState previous = std::exchange(_state, std::move(state));
    Q_EMIT stateChanged(previous, _state);
    if (previous.hasSeenWelcome != _state.hasSeenWelcome)
        Q_EMIT hasSeenWelcomeChanged(_state.hasSeenWelcome);
}
