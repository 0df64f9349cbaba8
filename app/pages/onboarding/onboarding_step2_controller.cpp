/*
 * Holds the store details as an editable draft between the onboarding state and the form. _attach
 * copies the state into the draft through the ordinary setters, so each field that differs
 * announces itself. Edits stay in this object until next writes them all back in one call. There
 * is no connection to the notifier's stateChanged.
 */
#include "pages/onboarding/onboarding_step2_controller.h"

#include "models/store_requests.h"

using namespace Qt::StringLiterals;

namespace {

// Shared by the text setters: stores the value and emits the given signal only on a real change,
// which stops a two-way binding from looping. The field is written first, so handlers read the new
// value.
template <typename Signal>
void assign(OnboardingStep2Controller *controller, QString &field, const QString &value, Signal changed)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(controller->*changed)();
}

} // namespace

OnboardingStep2Controller::OnboardingStep2Controller(QObject *parent)
    : QObject(parent)
{
}

OnboardingStep2Controller::OnboardingStep2Controller(OnboardingNotifier &onboarding, AppRouter &router,
                                                     QObject *parent)
    : QObject(parent)
{
    _attach(onboarding, router);
}

void OnboardingStep2Controller::setContainer(AppContainer *container)
{
    if (_container == container || !container)
        return;
    _container = container;
    _attach(container->onboardingProvider(), container->routerProvider());
}

void OnboardingStep2Controller::_attach(OnboardingNotifier &onboarding, AppRouter &router)
{
    _onboarding = &onboarding;
    _router = &router;
    // Read once: later changes of the state never replace what is typed.
    const OnboardingState &state = onboarding.state();
    // A detail missing from the state becomes an empty text.
    setStoreName(state.storeName.value_or(QString()));
    setStoreAddress(state.storeAddress.value_or(QString()));
    setPhoneNumber(state.phoneNumber.value_or(QString()));
    setOperatingHours(state.operatingHours.value_or(QString()));
    setIsUnmanned(state.isUnmanned);
    Q_EMIT attached();
}

void OnboardingStep2Controller::setStoreName(const QString &name)
{
    // The cut comes before the comparison: with 200 characters stored, adding a 201st at the end
    // gives the same text and emits nothing.
    assign(this, _storeName, name.left(nameLimit), &OnboardingStep2Controller::storeNameChanged);
}

void OnboardingStep2Controller::setStoreAddress(const QString &address)
{
    assign(this, _storeAddress, address, &OnboardingStep2Controller::storeAddressChanged);
}

void OnboardingStep2Controller::setPhoneNumber(const QString &phoneNumber)
{
    assign(this, _phoneNumber, phoneNumber, &OnboardingStep2Controller::phoneNumberChanged);
}

void OnboardingStep2Controller::setOperatingHours(const QString &operatingHours)
{
    assign(this, _operatingHours, operatingHours, &OnboardingStep2Controller::operatingHoursChanged);
}

void OnboardingStep2Controller::setIsUnmanned(bool unmanned)
{
    if (_isUnmanned == unmanned)
        return;
    _isUnmanned = unmanned;
    Q_EMIT isUnmannedChanged();
}

void OnboardingStep2Controller::next()
{
    if (!canGoNext() || !_onboarding || !_router)
        return;
    // The name is trimmed only here, so the form keeps the spaces typed; canGoNext has already
    // ensured that something remains after trimming.
    _onboarding->saveStoreInfo(_storeName.trimmed(), trimmedOrNone(_storeAddress), trimmedOrNone(_phoneNumber),
                               trimmedOrNone(_operatingHours), _isUnmanned);
    // Pushed after the save, so step 3 starts from a state that holds these details.
    _router->push(u"/onboarding/step3"_s);
}

void OnboardingStep2Controller::back()
{
    if (_router)
        _router->pop();
}
