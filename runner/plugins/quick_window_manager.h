#pragma once

#include "platform/window_manager.h"
#include "plugins/qt_screen_query.h"

#include <QPointer>
#include <QTimer>

class QQuickWindow;

// The window manager over the host's Qt Quick window.
//
// Qt has no "resizable" switch: a fixed window is one whose minimum and
// maximum are both its current size. On X11 Qt turns equal limits into the
// WM_NORMAL_HINTS min = max pair, which window managers read as "fixed size";
// not all of them drop the maximise button for it, so a fixed window also
// asks for a title bar without that button (its window flags, the Motif hints
// on X11). openbox 3.6 keeps drawing the button whatever the hints say, but
// refuses to maximise a window of one size. The limits asked for and the
// resizable switch are kept apart, so that making the window resizable again
// brings back the limits asked for.
class QuickWindowManager : public WindowManager {
    Q_OBJECT
public:
    explicit QuickWindowManager(QQuickWindow *window, QObject *parent = nullptr);

    // A normal title bar: a resizable window gets the window system's
    // buttons, a fixed one the same without maximise. Flags of `current`
    // other than the window's type and its title bar stay.
    static Qt::WindowFlags titleBarFlags(Qt::WindowFlags current, bool resizable);

    QCoro::Task<> ensureInitialized() override;
    QCoro::Task<> waitUntilReadyToShow(WindowOptions options) override;
    void setResizable(bool resizable) override;
    void show() override;
    void focus() override;
    void setFullScreen(bool fullScreen) override;
    bool isFullScreen() const override;
    void setMinimumSize(QSize size) override;
    void setMaximumSize(QSize size) override;
    void setSize(QSize size) override;
    void centre() override;

private:
    void _applyLimits();
    void _restoreFixedSize();
    void _onWindowStateChanged();
    void _reportFullScreen();
    void _onSizeChanged();

    QPointer<QQuickWindow> _window;
    QtScreenQuery _screens;
    QSize _minimumSize;
    QSize _maximumSize;
    bool _resizable = true;
    QSize _fixedSize;
    // The full-screen state last reported. Qt applies the window system's
    // state notifications when they arrive, also stale ones: after a quick
    // on-off the window reads full screen, normal, full screen, normal within
    // one turn. The state is reported once it has settled, on the next turn,
    // and only when it differs from the last report.
    bool _reportedFullScreen = false;
    QTimer _stateSettle;
    // Window managers (and the desktop's own "restore" after full screen) may
    // set a size after ours; a fixed window is put back on the next turn.
    QTimer _sizeGuard;
    // Centring asked for before the leave from full screen was confirmed: X11
    // desktops put back the position from before full screen after our call,
    // so it is done once more when the leave is reported.
    bool _centreOnLeave = false;
};
