#include "providers/onboarding_notifier.h"

#include "platform/preferences.h"

OnboardingNotifier::OnboardingNotifier(Preferences *preferences, QObject *parent)
    : QObject(parent)
    , _preferences(preferences)
{
}

QCoro::Task<> OnboardingNotifier::loadWelcomeFlag()
{
    _setHasSeenWelcome(_preferences && _preferences->get<bool>(welcomeKey).value_or(false));
    co_return;
}

QCoro::Task<> OnboardingNotifier::markWelcomeSeen()
{
    if (_preferences) {
        _preferences->setValue(welcomeKey, true);
        _preferences->flush();
    }
    _setHasSeenWelcome(true);
    co_return;
}

void OnboardingNotifier::_setHasSeenWelcome(bool value)
{
    if (_hasSeenWelcome == value)
        return;
    _hasSeenWelcome = value;
    Q_EMIT hasSeenWelcomeChanged(value);
}
