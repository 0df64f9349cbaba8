#include "providers/app_notifier.h"

AppState AppState::copyWith(std::optional<ThemeMode> themeMode, std::optional<QString> toastMessage,
                            bool clearToast) const
{
    AppState next = *this;
    if (themeMode)
        next.themeMode = *themeMode;
    if (toastMessage)
        next.toastMessage = std::move(toastMessage);
    if (clearToast)
        next.toastMessage.reset();
    return next;
}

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
    _setState(_state.copyWith(std::nullopt, message));
    _toastTimer->start(_toastDuration);
}

void AppNotifier::hideToast()
{
    _toastTimer->stop();
    _setState(_state.copyWith(std::nullopt, std::nullopt, true));
}

void AppNotifier::toggleDarkMode()
{
    const auto next = isDark() ? AppState::ThemeMode::Light : AppState::ThemeMode::Dark;
    _setState(_state.copyWith(next));
}

void AppNotifier::_setState(AppState next)
{
    if (next == _state)
        return;
    const AppState previous = std::exchange(_state, std::move(next));
    Q_EMIT stateChanged(previous, _state);
}
