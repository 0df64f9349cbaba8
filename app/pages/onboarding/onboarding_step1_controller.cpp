/*
 * Lets the user pick a business type and move on to the next step. _attach connects to the
 * onboarding state and to the router, and these two sources drive canGoNext and canGoBack, which
 * are computed on each read rather than stored. A choice goes straight to the notifier and comes
 * back as a state change.
 */
#include "pages/onboarding/onboarding_step1_controller.h"

#include "utils/async.h"
#include "utils/log.h"

using namespace Qt::StringLiterals;

OnboardingStep1Controller::OnboardingStep1Controller(QObject *parent)
    : QObject(parent)
{
}

OnboardingStep1Controller::OnboardingStep1Controller(OnboardingNotifier &onboarding, AppRouter &router,
                                                     QObject *parent)
    : QObject(parent)
{
    _attach(onboarding, router);
}

void OnboardingStep1Controller::setContainer(AppContainer *container)
{
    if (_container == container || !container)
        return;
    _container = container;
    _attach(container->onboardingProvider(), container->routerProvider());
}

void OnboardingStep1Controller::_attach(OnboardingNotifier &onboarding, AppRouter &router)
{
    disconnect(_stateConnection);
    disconnect(_routerConnection);
    _onboarding = &onboarding;
    _router = &router;
    _stateConnection = connect(&onboarding, &OnboardingNotifier::stateChanged, this,
                               [this](const OnboardingState &previous, const OnboardingState &current) {
                                   // Only gaining or losing a type changes canGoNext; a switch
                                   // from one type to another emits nothing.
                                   if (previous.businessType.has_value() != current.businessType.has_value())
                                       Q_EMIT canGoNextChanged();
                               });
    _routerConnection = connect(&router, &AppRouter::changed, this, &OnboardingStep1Controller::canGoBackChanged);
    // Emitted after both pointers are set, so that bindings that read again find the new objects.
    Q_EMIT attached();
    Q_EMIT canGoBackChanged();
    Q_EMIT canGoNextChanged();
}

void OnboardingStep1Controller::start()
{
    // A call before the notifier is attached does not use up the one load: _started is still false
    // afterwards.
    if (_started || !_onboarding)
        return;
    _started = true;
    fireAndLog(lcStore, _onboarding->fetchPresets(), u"프리셋 조회 실패 (무시): "_s);
}

void OnboardingStep1Controller::select(const QString &businessType, const QString &presetName)
{
    if (_onboarding)
        _onboarding->selectBusinessType(businessType, presetName);
}

void OnboardingStep1Controller::next()
{
    // Checked here as well, so a call without a chosen type does not navigate.
    if (canGoNext() && _router)
        _router->push(u"/onboarding/step2"_s);
}

void OnboardingStep1Controller::back()
{
    if (_router)
        _router->pop();
}
