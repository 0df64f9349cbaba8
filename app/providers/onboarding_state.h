#pragma once

#include "models/preset_response.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the first run has chosen so far: the welcome flag, the presets, the
// three onboarding steps' choices and the submission's progress. Immutable
// once published: the notifier changes a copy (utils/with.h) and publishes it.
struct OnboardingState {
    bool hasSeenWelcome = false;
    std::optional<QString> businessType;
    std::optional<QString> businessTypeName;
    std::optional<QString> storeName;
    std::optional<QString> storeAddress;
    std::optional<QString> phoneNumber;
    std::optional<QString> operatingHours;
    bool isUnmanned = false;
    QStringList selectedMoods; // in the order chosen
    QString lyricsPref = QStringLiteral("mixed"); // "vocal", "instrumental" or "mixed"
    QString preferredVocalType; // empty (no preference), "male", "female" or "mixed"
    QStringList preferredLangs{QStringLiteral("ko"), QStringLiteral("en")}; // "ko", "en", "jp"
    QList<PresetResponse> presets;
    bool isSubmitting = false;
    std::optional<QString> errorMessage;

    // The chosen type's moods from the first preset of that type; none
    // without a type or a matching preset. May hold more than three.
    QStringList defaultMoodsForBusinessType() const;
    // Empties the account's choices: only the welcome flag and the presets,
    // which belong to the computer and the run, stay.
    void clearChoices();

    bool operator==(const OnboardingState &) const = default;
};

namespace Onboarding {
inline constexpr int maxMoods = 3;
// The moods the onboarding offers, in display order.
const QStringList &moods();
// The presets used when the server has none, in display order.
const QList<PresetResponse> &builtInPresets();
} // namespace Onboarding
