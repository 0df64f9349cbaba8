/*
 * Collects the music preferences and sends the onboarding. The option lists pair a label with the
 * value kept in the state, while the choices themselves live in the notifier. submit starts the
 * coroutine _submit without waiting for it; success is handled there by navigation, and failure
 * comes back through _onStateChanged as an error message.
 */
#include "pages/onboarding/onboarding_step3_controller.h"

#include "utils/async.h"
#include "utils/log.h"

using namespace Qt::StringLiterals;

OnboardingStep3Controller::OnboardingStep3Controller(QObject *parent)
    : QObject(parent)
{
}

OnboardingStep3Controller::OnboardingStep3Controller(OnboardingNotifier &onboarding, AppRouter &router,
                                                     OverlayController &overlay, QObject *parent)
    : QObject(parent)
{
    _attach(onboarding, router, overlay);
}

void OnboardingStep3Controller::setContainer(AppContainer *container)
{
    if (_container == container || !container)
        return;
    _container = container;
    _attach(container->onboardingProvider(), container->routerProvider(), container->overlayProvider());
}

void OnboardingStep3Controller::_attach(OnboardingNotifier &onboarding, AppRouter &router,
                                        OverlayController &overlay)
{
    disconnect(_stateConnection);
    _onboarding = &onboarding;
    _router = &router;
    _overlay = &overlay;
    _stateConnection =
        connect(&onboarding, &OnboardingNotifier::stateChanged, this, &OnboardingStep3Controller::_onStateChanged);
    Q_EMIT attached();
    Q_EMIT stateChanged();
}

QList<ChoiceOption> OnboardingStep3Controller::lyricsOptions() const
{
    return {{u"보컬 있는 곡"_s, u"vocal"_s}, {u"연주곡만"_s, u"instrumental"_s}, {u"상관없음"_s, u"mixed"_s}};
}

QList<ChoiceOption> OnboardingStep3Controller::languageOptions() const
{
    return {{u"한국어"_s, u"ko"_s}, {u"영어"_s, u"en"_s}, {u"일본어"_s, u"jp"_s}};
}

QList<ChoiceOption> OnboardingStep3Controller::vocalTypeOptions() const
{
    // The empty value here means no preference. "mixed" is a choice of its own, unlike in
    // lyricsOptions, where "mixed" is the value for no preference.
    return {{u"상관없음"_s, QString()},
            {u"남성 보컬"_s, u"male"_s},
            {u"여성 보컬"_s, u"female"_s},
            {u"혼성 보컬"_s, u"mixed"_s}};
}

void OnboardingStep3Controller::start()
{
    if (_started || !_onboarding)
        return;
    _started = true;
    _onboarding->initMoodsFromPreset();
}

void OnboardingStep3Controller::submit(bool skip)
{
    // A second tap during a submission ends here, before another coroutine is started.
    if (!_onboarding || _onboarding->isSubmitting())
        return;
    fireAndLog(lcStore, _submit(skip), u"온보딩 제출 실패 (무시): "_s);
}

void OnboardingStep3Controller::back()
{
    // Leaving is refused while a submission runs.
    if (_router && !isSubmitting())
        _router->pop();
}

QCoro::Task<> OnboardingStep3Controller::_submit(bool skip)
{
    // The screen can be destroyed while the coroutine is suspended. The guard lives in the
    // coroutine's own frame, so it can still be read after the wait.
    QPointer<OnboardingStep3Controller> self(this);
    const bool created = co_await _onboarding->submitOnboarding(skip);
    // A failure's message arrives through the state.
    if (!created || !self || !_router)
        co_return;
    _router->go(u"/onboarding/complete"_s);
}

void OnboardingStep3Controller::_onStateChanged(const OnboardingState &previous, const OnboardingState &current)
{
    Q_EMIT stateChanged();
    // A state without a message, such as the one left by clearError, stops here, as does a change
    // that carries the same message along.
    if (!current.errorMessage || current.errorMessage == previous.errorMessage)
        return;
    if (_overlay)
        _overlay->showSnackBar({.text = *current.errorMessage, .isError = true});
    // Cleared even when there is no overlay to show it.
    _onboarding->clearError();
}
