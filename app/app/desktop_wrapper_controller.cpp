/*
 * Feeds QML the panel's visibility and a read-only view of playback and TV background state. Mode
 * changes and input both end in _resetHideTimer, which shows the panel and starts the countdown;
 * the timeout hides it through _setPanelVisible. The mode, the keyboard and the container are held
 * by QPointer, so the getters fall back to false or an empty string before a container is set and
 * after it is destroyed.
 */
#include "app/desktop_wrapper_controller.h"

#include "pages/app_container.h"
#include "providers/playback_notifier.h"
#include "providers/tv_background_notifier.h"
#include "services/window/background_mode_service.h"

DesktopWrapperController::DesktopWrapperController(QObject *parent)
    : QObject(parent)
    , _hideDelay(Timings{}.backgroundPanelHide)
{
    // setContainer asks the timer whether it is running, so one has to exist from the start.
    _makeHideTimer(_ownClock);
}

DesktopWrapperController::~DesktopWrapperController()
{
    // The handler captures this, so it must not stay registered after the destructor. A hub that
    // has already been destroyed reads as null here.
    if (_keyboard)
        _keyboard->removeHandler(_keyHandlerId);
}

void DesktopWrapperController::setContainer(AppContainer *container)
{
    if (_container || !container)
        return;
    _container = container;
    _hideDelay = container->timings().backgroundPanelHide;
    // Asked before the timer is replaced, since the old one takes its countdown with it.
    const bool counting = _hideTimer->isActive();
    _makeHideTimer(container->clock());
    if (counting)
        _hideTimer->start(_hideDelay);
    _mode = &container->backgroundModeProvider();
    _keyboard = &container->keyboardProvider();
    connect(_mode, &BackgroundModeService::changed, this, &DesktopWrapperController::_onModeChanged);
    connect(_keyboard, &KeyboardHub::pointerActivity, this, &DesktopWrapperController::_onActivity);
    _keyHandlerId = _keyboard->addHandler([this](const QKeyEvent &, KeyEventKind kind) {
        if (kind == KeyEventKind::down)
            _onActivity();
        return false;
    });
    // Attached while the mode is already on: start hiding once the view is up.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // This runs later from the event loop, so the mode is checked again: it may have been
            // switched off or destroyed by then.
            if (_mode && _mode->isOn())
                _resetHideTimer();
        },
        Qt::QueuedConnection);
    connect(&container->playbackProvider(), &PlaybackNotifier::playingChanged, this,
            &DesktopWrapperController::playingChanged);
    connect(&container->tvBackgroundProvider(), &TvBackgroundNotifier::stateChanged, this,
            &DesktopWrapperController::backgroundChanged);
    Q_EMIT containerChanged();
    Q_EMIT backgroundModeChanged();
    Q_EMIT playingChanged();
    Q_EMIT backgroundChanged();
}

bool DesktopWrapperController::backgroundMode() const
{
    return _mode && _mode->isOn();
}

bool DesktopWrapperController::playing() const
{
    return _container && _container->playbackProvider().isPlaying();
}

bool DesktopWrapperController::hasBackground() const
{
    return _container && _container->tvBackgroundProvider().state().selectedBackgroundUrl.has_value();
}

QString DesktopWrapperController::backgroundUrl() const
{
    return _container ? _container->tvBackgroundProvider().state().selectedBackgroundUrl.value_or(QString()) : QString();
}

bool DesktopWrapperController::backgroundIsVideo() const
{
    return _container && _container->tvBackgroundProvider().state().isVideo();
}

void DesktopWrapperController::_onModeChanged(bool on)
{
    Q_EMIT backgroundModeChanged();
    if (on) {
        _resetHideTimer();
        return;
    }
    // Stopped first, so that no pending countdown is left to hide the panel after the mode ends.
    _hideTimer->stop();
    _setPanelVisible(true);
}

void DesktopWrapperController::_onActivity()
{
    if (_mode && _mode->isOn())
        _resetHideTimer();
}

void DesktopWrapperController::_resetHideTimer()
{
    // Each input restarts the full delay: if it were 3 s, input 2 s into a countdown would move
    // the hiding to 5 s after its start.
    _hideTimer->stop();
    _setPanelVisible(true);
    _hideTimer->start(_hideDelay);
}

void DesktopWrapperController::_makeHideTimer(Clock &clock)
{
    _hideTimer = clock.createTimer(Clock::Repeat::once);
    connect(_hideTimer.get(), &Timer::timeout, this, [this] {
        if (_mode && _mode->isOn())
            _setPanelVisible(false);
    });
}

void DesktopWrapperController::_setPanelVisible(bool visible)
{
    // Input calls this over and over, so the signal is sent only when the value changes.
    if (_panelVisible == visible)
        return;
    _panelVisible = visible;
    Q_EMIT panelVisibleChanged();
}
