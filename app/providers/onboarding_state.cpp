/*
 * Holds the lookups and fixed lists behind the onboarding choices: default moods for a business
 * type, the reset at sign-out, and the built-in moods and presets. Both lists are built on first
 * use and returned by reference for the rest of the run.
 */
#include "providers/onboarding_state.h"

using namespace Qt::StringLiterals;

QStringList OnboardingState::defaultMoodsForBusinessType() const
{
    if (!businessType)
        return {};
    // The default moods come from whatever presets are loaded, so before fetchPresets has finished
    // the result is empty.
    for (const PresetResponse &preset : presets) {
        if (preset.businessType == *businessType)
            return preset.defaultMoods;
    }
    return {};
}

void OnboardingState::clearChoices()
{
    // Starts from a fresh state, so a field added later is emptied too unless it is carried over
    // here.
    OnboardingState initial;
    initial.hasSeenWelcome = hasSeenWelcome;
    initial.presets = std::move(presets);
    *this = std::move(initial);
}

namespace Onboarding {

const QStringList &moods()
{
    static const QStringList words{u"잔잔한"_s, u"활기찬"_s,     u"세련된"_s,   u"따뜻한"_s, u"트렌디한"_s,
                                   u"차분한"_s, u"고급스러운"_s, u"몽환적인"_s, u"즐거운"_s, u"에너지"_s,
                                   u"밝은"_s,   u"모던한"_s,     u"집중"_s};
    return words;
}

const QList<PresetResponse> &builtInPresets()
{
    // Each row's moods also appear in moods(), and with two per row there is room for one more
    // under the limit of three.
    static const QList<PresetResponse> presets = [] {
        const struct {
            QString type;
            QString name;
            QStringList moods;
        } table[] = {
            {u"cafe_general"_s, u"카페 (일반)"_s, {u"잔잔한"_s, u"따뜻한"_s}},
            {u"cafe_study"_s, u"카페 (스터디)"_s, {u"차분한"_s, u"집중"_s}},
            {u"restaurant_casual"_s, u"레스토랑 (캐주얼)"_s, {u"활기찬"_s, u"즐거운"_s}},
            {u"restaurant_fine"_s, u"레스토랑 (파인다이닝)"_s, {u"고급스러운"_s, u"세련된"_s}},
            {u"fitness"_s, u"헬스장/피트니스"_s, {u"활기찬"_s, u"에너지"_s}},
            {u"yoga"_s, u"요가/필라테스"_s, {u"차분한"_s, u"몽환적인"_s}},
            {u"fashion"_s, u"의류/패션"_s, {u"트렌디한"_s, u"세련된"_s}},
            {u"beauty"_s, u"뷰티/네일"_s, {u"세련된"_s, u"따뜻한"_s}},
            {u"bar"_s, u"바/펍"_s, {u"활기찬"_s, u"세련된"_s}},
            {u"medical"_s, u"병원/치과"_s, {u"차분한"_s, u"잔잔한"_s}},
            {u"hotel"_s, u"호텔 로비"_s, {u"고급스러운"_s, u"차분한"_s}},
            {u"convenience"_s, u"편의점/마트"_s, {u"밝은"_s, u"활기찬"_s}},
        };
        QList<PresetResponse> list;
        for (const auto &row : table)
            list << PresetResponse{QString(), row.type, row.name, std::nullopt, row.moods};
        return list;
    }();
    return presets;
}

} // namespace Onboarding
