/*
 * Drives one QQuickWindow: its flags, size limits, position and full-screen state. The wanted
 * limits and the fixed size are remembered here and put on the window by _applyLimits(), which
 * holds off during full screen. Window signals only start zero-length timers; their handlers then
 * look at the settled state, restore the size and report a full-screen change once.
 */
#include "plugins/quick_window_manager.h"

#include "utils/log.h"

#include <QCoroTimer>
#include <QQuickWindow>

#include <utility>

using namespace std::chrono_literals;

namespace {

// QWINDOWSIZE_MAX: the largest size a QWindow accepts as a limit.
const QSize unlimited(16777215, 16777215);

const Qt::WindowFlags titleBar = Qt::FramelessWindowHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
    | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
    | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint | Qt::WindowShadeButtonHint;

} // namespace

Qt::WindowFlags QuickWindowManager::titleBarFlags(Qt::WindowFlags current, bool resizable)
{
    // The old title bar bits and window type are cleared first, so that nothing from the previous
    // mode survives a switch between resizable and fixed.
    const Qt::WindowFlags kept = current & ~(titleBar | Qt::WindowType_Mask);
    if (resizable)
        return kept | Qt::Window;
    // Customised: only the title bar's parts named here are shown.
    return kept | Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
}

QuickWindowManager::QuickWindowManager(QQuickWindow *window, QObject *parent)
    : WindowManager(parent)
    , _window(window)
{
    _sizeGuard.setSingleShot(true);
    // A zero interval fires on the next turn of the event loop, so a burst of signals within one
    // turn leads to a single check.
    _sizeGuard.setInterval(0);
    connect(&_sizeGuard, &QTimer::timeout, this, &QuickWindowManager::_restoreFixedSize);
    _stateSettle.setSingleShot(true);
    _stateSettle.setInterval(0);
    connect(&_stateSettle, &QTimer::timeout, this, &QuickWindowManager::_reportFullScreen);
    if (!_window)
        return;
    _minimumSize = _window->minimumSize();
    _maximumSize = _window->maximumSize();
    // The starting state is the baseline: only a departure from it is reported.
    _reportedFullScreen = isFullScreen();
    connect(_window, &QWindow::windowStateChanged, this, &QuickWindowManager::_onWindowStateChanged);
    connect(_window, &QWindow::widthChanged, this, &QuickWindowManager::_onSizeChanged);
    connect(_window, &QWindow::heightChanged, this, &QuickWindowManager::_onSizeChanged);
}

QCoro::Task<> QuickWindowManager::ensureInitialized()
{
    // The window exists before the library starts; nothing to wait for.
    co_return;
}

QCoro::Task<> QuickWindowManager::waitUntilReadyToShow(WindowOptions options)
{
    QPointer<QuickWindowManager> self(this);
    if (!_window)
        co_return;

    // Full screen has to end before the limits are set, as _applyLimits() skips a full-screen
    // window. showNormal() would also make a hidden window visible, so that one only has its state
    // reset.
    if (_window->windowStates() & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized)) {
        if (_window->isVisible())
            _window->showNormal();
        else
            _window->setWindowStates(Qt::WindowNoState);
    }
    _window->setFlags(titleBarFlags(_window->flags(), _resizable));
    if (options.skipTaskbar)
        qCInfo(lcPlatform) << "[Window] 작업 표시줄에서 숨기기는 지원하지 않습니다";

    _minimumSize = options.minimumSize.isValid() ? options.minimumSize : QSize(0, 0);
    _maximumSize = options.maximumSize.isValid() ? options.maximumSize : unlimited;
    // The fixed size must be known before _applyLimits(): a 450 x 800 request then becomes both
    // minimum and maximum, and the resize below agrees with them.
    if (!_resizable && options.size.isValid())
        _fixedSize = options.size;
    _applyLimits();
    if (options.size.isValid())
        _window->resize(options.size);
    if (options.center) {
        const QRect area = _screens.displayAreaUnderPointer();
        // The requested size is preferred for centring, since the window may not have taken it
        // yet.
        if (area.isValid())
            _window->setPosition(
                QtScreenQuery::centredTopLeft(options.size.isValid() ? options.size : _window->size(), area));
    }
    if (!options.title.isNull())
        _window->setTitle(options.title);

    // The window system takes the new geometry and hints on its next turn.
    co_await QCoro::sleepFor(0ms);
    if (!self)
        co_return;
}

void QuickWindowManager::setResizable(bool resizable)
{
    _resizable = resizable;
    if (_window)
        _window->setFlags(titleBarFlags(_window->flags(), _resizable));
    // In full screen the current size is the screen's; the size to keep is
    // the one from before.
    if (!_resizable && _window && !isFullScreen())
        _fixedSize = _window->size();
    _applyLimits();
}

void QuickWindowManager::show()
{
    if (_window)
        _window->show();
}

void QuickWindowManager::focus()
{
    if (_window)
        _window->requestActivate();
}

void QuickWindowManager::setFullScreen(bool fullScreen)
{
    if (!_window || fullScreen == isFullScreen())
        return;
    if (fullScreen) {
        // Window managers refuse full screen to a window whose hints say it
        // has one fixed size, so the limits go while it lasts.
        _window->setMinimumSize(QSize(0, 0));
        _window->setMaximumSize(unlimited);
        _window->showFullScreen();
        return;
    }
    // The order matters: while the window still counts as full screen, both calls below do
    // nothing. _reportFullScreen() repeats them once the state has settled.
    _window->showNormal();
    _applyLimits();
    _restoreFixedSize();
}

bool QuickWindowManager::isFullScreen() const
{
    return _window && (_window->windowStates() & Qt::WindowFullScreen);
}

void QuickWindowManager::setMinimumSize(QSize size)
{
    _minimumSize = size;
    _applyLimits();
}

void QuickWindowManager::setMaximumSize(QSize size)
{
    _maximumSize = size;
    _applyLimits();
}

void QuickWindowManager::setSize(QSize size)
{
    if (!_window || !size.isValid())
        return;
    if (!_resizable) {
        // The limits move to the new size before the resize; the old ones, equal to the former
        // fixed size, could otherwise hold the window there.
        _fixedSize = size;
        _applyLimits();
    }
    _window->resize(size);
}

void QuickWindowManager::centre()
{
    if (!_window)
        return;
    // Between leaving full screen and its report, the size may still be the screen's. The flag
    // makes _reportFullScreen() centre again after it has restored the fixed size.
    _centreOnLeave = _reportedFullScreen && !isFullScreen();
    const QRect area = _screens.displayAreaUnderPointer();
    if (area.isValid())
        _window->setPosition(QtScreenQuery::centredTopLeft(_window->size(), area));
}

void QuickWindowManager::_applyLimits()
{
    // Limits set during full screen are only remembered, and reach the window when it ends.
    if (!_window || isFullScreen())
        return;
    // Until a valid fixed size is known, even a window that is not resizable gets the ordinary
    // limits.
    if (_resizable || !_fixedSize.isValid()) {
        _window->setMinimumSize(_minimumSize);
        _window->setMaximumSize(_maximumSize);
        return;
    }
    _window->setMinimumSize(_fixedSize);
    _window->setMaximumSize(_fixedSize);
}

void QuickWindowManager::_restoreFixedSize()
{
    // A maximized, minimized or full-screen window rightly differs from the fixed size, so only a
    // window in its normal state is resized.
    if (!_window || _resizable || !_fixedSize.isValid() || _window->windowStates() != Qt::WindowNoState)
        return;
    if (_window->size() != _fixedSize)
        _window->resize(_fixedSize);
}

void QuickWindowManager::_onWindowStateChanged()
{
    _stateSettle.start();
}

void QuickWindowManager::_reportFullScreen()
{
    const bool fullScreen = isFullScreen();
    // Full screen left and entered again before the timer fires ends up here as no change.
    if (fullScreen == _reportedFullScreen)
        return;
    _reportedFullScreen = fullScreen;
    // The flag is cleared on either change, so an old request cannot move the window on a later
    // exit.
    const bool centreAgain = std::exchange(_centreOnLeave, false);
    if (!fullScreen) {
        // Also when the user or the desktop ended full screen: the window goes
        // back to the limits it had before.
        _applyLimits();
        _restoreFixedSize();
        if (centreAgain)
            centre();
    }
    // Emitted last, so listeners run after the limits and size have been requested again.
    Q_EMIT fullScreenChanged(fullScreen);
}

void QuickWindowManager::_onSizeChanged()
{
    // Width and height signal separately; going from 450 x 800 to 460 x 810 starts the timer twice
    // but is corrected once.
    if (!_resizable && _window && _window->size() != _fixedSize)
        _sizeGuard.start();
}
