/*
 * Each change edits a copy of the state and goes through _setState, and a one-shot timer ends a
 * toast through the same hideToast that callers use.
 */
#include "providers/app_notifier.h"

#include "utils/with.h"

AppNotifier::AppNotifier(const Timings &timings, Clock &clock, QObject *parent)
    : QObject(parent)
    , _toastDuration(timings.toastDuration)
    , _toastTimer(clock.createTimer(Clock::Repeat::once))
{
    connect(_toastTimer.get(), &Timer::timeout, this, &AppNotifier::hideToast);
}

AppNotifier::~AppNotifier() = default;

void AppNotifier::showToast(const QString &message)
{
    _toastTimer->stop();
    // Repeating the text already shown sends no signal, as the states are equal, but the timer
    // still starts afresh.
    _setState(with(_state, [&](AppState &next) { next.toastMessage = message; }));
    _toastTimer->start(_toastDuration);
}

void AppNotifier::hideToast()
{
    _toastTimer->stop();
    _setState(with(_state, [](AppState &next) { next.toastMessage.reset(); }));
}

void AppNotifier::toggleDarkMode()
{
    const auto next = isDark() ? AppState::ThemeMode::Light : AppState::ThemeMode::Dark;
    _setState(with(_state, [&](AppState &state) { state.themeMode = next; }));
}

void AppNotifier::_setState(AppState next)
{
    if (next == _state)
        return;
    // Swapped before the signal, so a listener that reads state() sees the new one.
    const AppState previous = std::exchange(_state, std::move(next));
    Q_EMIT stateChanged(previous, _state);
}
