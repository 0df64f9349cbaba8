#pragma once

#include "services/window/keyboard_hub.h"

#include <QObject>
#include <QPointer>

class QKeyEvent;
class WindowManager;

// The window's two forms: the fixed 450 x 800 panel (window mode, the form of
// every start) and the full-screen window behind which the background shows
// (background mode). F11 switches between them and Escape leaves background
// mode, wherever the focus is, except while a text field has it.
//
// Enable and disable read the flag once when they start and change it only
// after their last window call, so listeners never see a half-switched
// window as switched. A request that comes while one of them runs is dropped.
// A window call that fails ends the switch there and reaches the caller.
//
// The entry owns the one of the run and installs it before the first frame;
// the container hands it to the screens. Tests build their own.
class BackgroundModeService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOn READ isOn NOTIFY changed)

public:
    explicit BackgroundModeService(KeyboardHub &keyboard, QObject *parent = nullptr);
    ~BackgroundModeService() override;

    // The entry's service, installed before the first frame.
    static BackgroundModeService &instance();
    // The entry installs its own once at its start and takes it back as it
    // ends; a second one while one is installed is a programming error.
    static void install(BackgroundModeService &service);
    static void uninstall(BackgroundModeService &service);

    // The first call listens to the window and takes the shortcut keys; later
    // calls do nothing. Without a window manager the mode cannot be entered.
    void initialize(WindowManager *windowManager);

    bool isOn() const { return _on; }

    void toggle();
    void enableBackgroundMode();
    void disableBackgroundMode();

    // The window left full screen by the system's own means.
    void onWindowLeaveFullScreen();

Q_SIGNALS:
    void changed(bool on);

private:
    bool _handleHardwareKey(const QKeyEvent &event, KeyEventKind kind);
    void _onFullScreenChanged(bool fullScreen);
    void _setOn(bool on);

    KeyboardHub &_keyboard;
    QPointer<WindowManager> _windowManager;
    bool _initialized = false;
    bool _on = false;
    int _keyHandlerId = 0;
    // Set while enable or disable runs, so that a second request is dropped
    // and the window's report of our own exit from full screen is not read
    // as the system's.
    bool _switching = false;
    // Our own exit from full screen whose report may still come (window
    // systems report it on a later turn, after disable has finished).
    bool _ownExitPending = false;
};
