/*
 * Moves the window between the panel and full screen and keeps one flag in step with it. Keys
 * arrive from the KeyboardHub in _handleHardwareKey, and the window's own reports arrive in
 * _onFullScreenChanged, which separates an exit made here from one made by the system. Both paths
 * end in _setOn, the single place that changes the flag and emits the signal. initialize() has to
 * run with a window manager first, since enable and disable return at once without one.
 */
#include "services/window/background_mode_service.h"

#include "platform/window_manager.h"
#include "utils/async.h"
#include "utils/log.h"

#include <QKeyEvent>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Not owned: install() sets it and uninstall() clears it, so the service must be uninstalled
// before it is destroyed.
BackgroundModeService *installed = nullptr;

const QSize panelSize(450, 800);
const QSize noMinimum(0, 0);
const QSize noMaximum(99999, 99999);

// Clears a flag when the scope ends, also when a window call throws.
struct FlagScope {
    // Sets the flag without remembering its old value, so callers must first check that it is
    // clear; a nested scope would clear it too early.
    explicit FlagScope(bool &flag)
        : _flag(flag)
    {
        _flag = true;
    }
    ~FlagScope() { _flag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;
    bool &_flag;
};

} // namespace

BackgroundModeService::BackgroundModeService(KeyboardHub &keyboard, QObject *parent)
    : QObject(parent)
    , _keyboard(keyboard)
{
}

BackgroundModeService::~BackgroundModeService()
{
    // Hub ids start at 1, so 0 means no handler was added. The handler captures this and must go
    // before the object does, which also means the hub has to outlive the service.
    if (_keyHandlerId)
        _keyboard.removeHandler(_keyHandlerId);
}

BackgroundModeService &BackgroundModeService::instance()
{
    if (!installed)
        qFatal("BackgroundModeService::instance() before the entry installed its service");
    return *installed;
}

void BackgroundModeService::install(BackgroundModeService &service)
{
    if (installed)
        qFatal("BackgroundModeService::install() while a service is installed");
    installed = &service;
}

void BackgroundModeService::uninstall(BackgroundModeService &service)
{
    if (installed == &service)
        installed = nullptr;
}

void BackgroundModeService::initialize(WindowManager *windowManager)
{
    if (_initialized)
        return;
    // Set even when the window manager is null, so a later call with a real one is ignored.
    _initialized = true;
    _windowManager = windowManager;
    if (_windowManager)
        connect(_windowManager, &WindowManager::fullScreenChanged, this, &BackgroundModeService::_onFullScreenChanged);
    else
        qCWarning(lcPlatform) << "[BackgroundMode] 창 관리자 없음: 배경 모드를 쓸 수 없습니다";
    _keyHandlerId = _keyboard.addHandler(
        [this](const QKeyEvent &event, KeyEventKind kind) { return _handleHardwareKey(event, kind); });
}

void BackgroundModeService::toggle()
{
    if (_on)
        disableBackgroundMode();
    else
        enableBackgroundMode();
}

void BackgroundModeService::enableBackgroundMode()
{
    if (_on || _switching || !_windowManager)
        return;
    FlagScope switching(_switching);
    // Forgets an exit whose report has not come, or the next exit by the system would be swallowed
    // as our own. If the old report still arrives late, the isFullScreen() check in
    // _onFullScreenChanged drops it.
    _ownExitPending = false;
    WindowManager &window = *_windowManager;
    // The panel's limits are lifted before full screen is requested, as a maximum of 450 x 800
    // could hold the window back.
    window.setResizable(true);
    window.setMinimumSize(noMinimum);
    window.setMaximumSize(noMaximum);
    window.setFullScreen(true);
    _setOn(true);
}

void BackgroundModeService::disableBackgroundMode()
{
    if (!_on || _switching || !_windowManager)
        return;
    FlagScope switching(_switching);
    WindowManager &window = *_windowManager;
    // Read before the exit: if the window has already left full screen, no report is due, and a
    // flag left set would hide a later real one.
    _ownExitPending = window.isFullScreen();
    window.setFullScreen(false);
    // Equal minimum and maximum pin the size; centring comes last so that it works from the
    // panel's size.
    window.setMinimumSize(panelSize);
    window.setMaximumSize(panelSize);
    window.setSize(panelSize);
    window.setResizable(false);
    window.centre();
    _setOn(false);
}

void BackgroundModeService::onWindowLeaveFullScreen()
{
    // The window keeps the free limits of background mode until the next
    // disable; only the flag follows the window.
    if (_on)
        _setOn(false);
}

bool BackgroundModeService::_handleHardwareKey(const QKeyEvent &event, KeyEventKind kind)
{
    // Repeats are ignored, so holding F11 toggles once instead of flickering between the forms.
    if (kind != KeyEventKind::down)
        return false;
    if (_keyboard.isTextFieldFocused())
        return false;
    switch (event.key()) {
    case Qt::Key_F11:
        // Qt does not support exceptions leaving an event handler, and this runs inside the hub's
        // event filter. The key counts as handled even when the switch fails.
        try {
            toggle();
        } catch (...) {
            qCWarning(lcUi).noquote() << u"배경 모드 전환 실패: "_s + describeCurrentException();
        }
        return true;
    case Qt::Key_Escape:
        // In panel mode Escape is left to the focused control.
        if (!_on)
            return false;
        try {
            disableBackgroundMode();
        } catch (...) {
            qCWarning(lcUi).noquote() << u"배경 모드 해제 실패: "_s + describeCurrentException();
        }
        return true;
    default:
        return false;
    }
}

void BackgroundModeService::_onFullScreenChanged(bool fullScreen)
{
    if (fullScreen)
        return;
    // The exchange stands first so that a report arriving during the switch still uses up the
    // pending exit; with the operands swapped it would stay set.
    if (std::exchange(_ownExitPending, false) || _switching)
        return;
    // A stale report: the window is full screen again by now.
    if (_windowManager && _windowManager->isFullScreen())
        return;
    onWindowLeaveFullScreen();
}

void BackgroundModeService::_setOn(bool on)
{
    if (_on == on)
        return;
    // Assigned before the signal, so a listener that reads isOn() sees the new value.
    _on = on;
    qCInfo(lcPlatform) << "[BackgroundMode]" << (on ? "배경 모드 켜짐" : "배경 모드 꺼짐");
    Q_EMIT changed(on);
}
