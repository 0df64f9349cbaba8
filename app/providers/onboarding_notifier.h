#pragma once

#include "providers/onboarding_state.h"
#include "utils/with.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <stdexcept>

class Preferences;
class StoreService;

// The welcome flag could not be written to the preferences.
class WelcomeFlagWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The first run: the welcome flag (true once the user has left the welcome
// slides, kept in the preferences and never set back), the presets, the
// onboarding steps' choices and their submission, which registers the store
// and its music preferences. The choices belong to the signed-in account and
// are emptied when it signs out; the flag and the presets stay.
class OnboardingNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the state container")
    Q_PROPERTY(bool hasSeenWelcome READ hasSeenWelcome NOTIFY hasSeenWelcomeChanged)
    Q_PROPERTY(QString businessType READ businessType NOTIFY stateChanged)
    Q_PROPERTY(QString businessTypeName READ businessTypeName NOTIFY stateChanged)
    Q_PROPERTY(QString storeName READ storeName NOTIFY stateChanged)
    Q_PROPERTY(QStringList selectedMoods READ selectedMoods NOTIFY stateChanged)
    Q_PROPERTY(QString lyricsPref READ lyricsPref NOTIFY stateChanged)
    Q_PROPERTY(QString preferredVocalType READ preferredVocalType NOTIFY stateChanged)
    Q_PROPERTY(QStringList preferredLangs READ preferredLangs NOTIFY stateChanged)
    Q_PROPERTY(QList<PresetResponse> presets READ presets NOTIFY stateChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY stateChanged)

public:
    static inline const QString welcomeKey = QStringLiteral("has_seen_welcome");

    // Without preferences the flag is never stored and reads as unset.
    OnboardingNotifier(Preferences *preferences, StoreService &stores, QObject *parent = nullptr);

    const OnboardingState &state() const { return _state; }

    // Publishes the stored flag; an absent one (or one of another type) is false.
    QCoro::Task<> loadWelcomeFlag();
    // Stores true, then publishes it. Throws WelcomeFlagWriteError when the
    // preferences could not write it; the flag then stays unset.
    QCoro::Task<> markWelcomeSeen();
    // Fills the presets once: the server's, or the built-in ones when the
    // server has none or fails. Never fails.
    QCoro::Task<> fetchPresets();
    Q_INVOKABLE void selectBusinessType(const QString &businessType, const QString &businessTypeName);
    // Replaces the store fields; none empties a field.
    void saveStoreInfo(std::optional<QString> storeName, std::optional<QString> storeAddress,
                       std::optional<QString> phoneNumber, std::optional<QString> operatingHours, bool isUnmanned);
    // Removes a selected mood, or appends it while fewer than three are selected.
    Q_INVOKABLE void toggleMood(const QString &mood);
    Q_INVOKABLE void toggleLanguage(const QString &code);
    Q_INVOKABLE void setLyricsPref(const QString &lyricsPref);
    Q_INVOKABLE void setPreferredVocalType(const QString &vocalType);
    // With no mood selected, selects the chosen type's default moods.
    Q_INVOKABLE void initMoodsFromPreset();
    // Creates the store, then (unless skipped, and only with a mood) sends
    // the preferences with the first mood. True when the store exists
    // afterwards (also when the server already had one); false without a
    // type or a name (nothing is sent then) or on a failure, whose message
    // goes into the state.
    QCoro::Task<bool> submitOnboarding(bool skip);
    Q_INVOKABLE void clearError();
    // The account signed out: its choices are emptied (see OnboardingState::clearChoices).
    void resetChoices();

    bool hasSeenWelcome() const { return _state.hasSeenWelcome; }
    QString businessType() const { return _state.businessType.value_or(QString()); }
    QString businessTypeName() const { return _state.businessTypeName.value_or(QString()); }
    QString storeName() const { return _state.storeName.value_or(QString()); }
    QStringList selectedMoods() const { return _state.selectedMoods; }
    QString lyricsPref() const { return _state.lyricsPref; }
    QString preferredVocalType() const { return _state.preferredVocalType; }
    QStringList preferredLangs() const { return _state.preferredLangs; }
    const QList<PresetResponse> &presets() const { return _state.presets; }
    bool isSubmitting() const { return _state.isSubmitting; }
    QString errorMessageText() const { return _state.errorMessage.value_or(QString()); }

Q_SIGNALS:
    void stateChanged(const OnboardingState &previous, const OnboardingState &current);
    // For the router's redirect, which follows only the flag.
    void hasSeenWelcomeChanged(bool hasSeenWelcome);

private:
    // Stores the state first, then tells the listeners. The caller's copy is
    // moved in, not into a by-value parameter first: that extra move of a copy
    // whose optional text was just reset makes GCC warn (maybe-uninitialized).
    void _publish(OnboardingState &&state);
    template<typename Edit>
    void _change(Edit &&edit)
    {
        _publish(with(_state, std::forward<Edit>(edit)));
    }

    Preferences *_preferences;
    StoreService &_stores;
    OnboardingState _state;
};
