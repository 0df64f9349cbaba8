/*
 * Summarises the finished onboarding and leaves it once. The second constructor and setContainer
 * both lead to _attach, which stores guarded pointers, forwards the notifier's state changes as
 * summaryChanged and starts a one-shot timer. The getters keep no copy: they read the notifier
 * when asked and give empty values before anything is attached. The button and the timer meet in
 * goHome, where _leaving lets a single departure through.
 */
#include "pages/onboarding/onboarding_complete_controller.h"

using namespace Qt::StringLiterals;

OnboardingCompleteController::OnboardingCompleteController(QObject *parent)
    : QObject(parent)
{
}

OnboardingCompleteController::OnboardingCompleteController(AuthNotifier &auth, AppRouter &router,
                                                           OnboardingNotifier &onboarding, Clock &clock,
                                                           const Timings &timings, QObject *parent)
    : QObject(parent)
{
    _attach(auth, router, onboarding, clock, timings);
}

OnboardingCompleteController::~OnboardingCompleteController() = default;

void OnboardingCompleteController::setContainer(AppContainer *container)
{
    // A null or repeated container is ignored, so assigning the same one again does not restart
    // the countdown.
    if (_container == container || !container)
        return;
    _container = container;
    _attach(container->authProvider(), container->routerProvider(), container->onboardingProvider(),
            container->clock(), container->timings());
}

void OnboardingCompleteController::_attach(AuthNotifier &auth, AppRouter &router, OnboardingNotifier &onboarding,
                                           Clock &clock, const Timings &timings)
{
    // On a second attach the earlier notifier must stop feeding summaryChanged; on the first,
    // disconnecting an empty connection does nothing.
    disconnect(_stateConnection);
    _auth = &auth;
    _router = &router;
    _onboarding = &onboarding;
    _stateConnection =
        connect(&onboarding, &OnboardingNotifier::stateChanged, this, &OnboardingCompleteController::summaryChanged);
    // Replacing the pointer destroys an earlier timer, so there is one countdown at a time.
    _autoHome = clock.createTimer(Clock::Repeat::once);
    connect(_autoHome.get(), &Timer::timeout, this, &OnboardingCompleteController::goHome);
    _autoHome->start(timings.onboardingCompleteAutoHome);
    Q_EMIT attached();
    Q_EMIT summaryChanged();
}

QString OnboardingCompleteController::storeName() const
{
    return _onboarding ? _onboarding->storeName() : QString();
}

QString OnboardingCompleteController::businessTypeName() const
{
    return _onboarding ? _onboarding->businessTypeName() : QString();
}

QStringList OnboardingCompleteController::moods() const
{
    return _onboarding ? _onboarding->selectedMoods() : QStringList();
}

QString OnboardingCompleteController::lyricsLabel() const
{
    const QString lyrics = _onboarding ? _onboarding->lyricsPref() : u"mixed"_s;
    if (lyrics == u"mixed")
        return {};
    // Any value other than "mixed" and "vocal" reads as instrumental.
    return lyrics == u"vocal" ? u"보컬 있는 곡"_s : u"연주곡만"_s;
}

QStringList OnboardingCompleteController::languageNames() const
{
    QStringList names;
    if (_onboarding) {
        for (const QString &code : _onboarding->preferredLangs())
            names << languageName(code);
    }
    return names;
}

QString OnboardingCompleteController::languageName(const QString &code)
{
    if (code == u"ko")
        return u"한국어"_s;
    if (code == u"en")
        return u"영어"_s;
    if (code == u"jp")
        return u"일본어"_s;
    return code;
}

void OnboardingCompleteController::goHome()
{
    if (_autoHome)
        _autoHome->stop();
    if (_leaving || !_auth)
        return;
    // Set before the call below, so that a tap or timeout arriving during it returns at the check
    // above.
    _leaving = true;
    // Ending the new-user phase runs the redirect, which leaves this screen
    // and may delete this controller before the call returns.
    const QPointer<AppRouter> router = _router;
    _auth->clearNewUserFlag();
    // From here only the local pointer is used, because reading a member would touch an object
    // that may be gone.
    if (router)
        router->go(u"/home"_s);
}
