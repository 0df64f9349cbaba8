/*
 * Joins two sources into one refresh() signal: sign-in changes, filtered by comparing old and new
 * state, and welcome-flag changes, passed on unfiltered.
 */
#include "main/router_refresh_notifier.h"

#include "providers/auth_notifier.h"
#include "providers/onboarding_notifier.h"

RouterRefreshNotifier::RouterRefreshNotifier(AuthNotifier &auth, OnboardingNotifier &onboarding, QObject *parent)
    : QObject(parent)
{
    connect(&auth, &AuthNotifier::stateChanged, this, [this](const AuthState &previous, const AuthState &current) {
        // Going from new to known user while signed in counts too.
        if (previous.isAuthenticated != current.isAuthenticated || previous.isNewUser != current.isNewUser)
            Q_EMIT refresh();
    });
    connect(&onboarding, &OnboardingNotifier::hasSeenWelcomeChanged, this, &RouterRefreshNotifier::refresh);
}
