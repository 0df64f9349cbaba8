#pragma once

#include <QObject>

class AuthNotifier;
class OnboardingNotifier;

// Tells the router when to run its redirect again: on a change of the pair
// (signed in, new user) or of the welcome flag, and on nothing else. A
// loading flag or an error message that comes and goes must not move the
// user, or the login screen would be rebuilt in the middle of a sign-in.
class RouterRefreshNotifier : public QObject {
    Q_OBJECT
public:
    RouterRefreshNotifier(AuthNotifier &auth, OnboardingNotifier &onboarding, QObject *parent = nullptr);

Q_SIGNALS:
    void refresh();
};
