#pragma once

#include "pages/app_container.h"
#include "services/window/keyboard_hub.h"
#include "utils/clock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

class BackgroundModeService;

// The background-mode wrapper's logic. In background mode the panel hides
// after a while without input (pointer presses and movement anywhere in the
// window, key-downs) and any input brings it back; leaving the mode always
// shows it. The key handler only watches: keys still reach the focused
// control. The mode and the keys are the container's; the hide timer runs
// on the container's clock once there is one.
class DesktopWrapperController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY containerChanged)
    Q_PROPERTY(bool backgroundMode READ backgroundMode NOTIFY backgroundModeChanged)
    Q_PROPERTY(bool panelVisible READ panelVisible NOTIFY panelVisibleChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(bool hasBackground READ hasBackground NOTIFY backgroundChanged)
    Q_PROPERTY(QString backgroundUrl READ backgroundUrl NOTIFY backgroundChanged)
    Q_PROPERTY(bool backgroundIsVideo READ backgroundIsVideo NOTIFY backgroundChanged)

public:
    explicit DesktopWrapperController(QObject *parent = nullptr);
    ~DesktopWrapperController() override;

    AppContainer *container() const { return _container; }
    // Only the first container counts.
    void setContainer(AppContainer *container);

    bool backgroundMode() const;
    bool panelVisible() const { return _panelVisible; }
    bool playing() const;
    bool hasBackground() const;
    QString backgroundUrl() const;
    bool backgroundIsVideo() const;

Q_SIGNALS:
    void containerChanged();
    void backgroundModeChanged();
    void panelVisibleChanged();
    void playingChanged();
    void backgroundChanged();

private:
    void _onModeChanged(bool on);
    void _onActivity();
    void _resetHideTimer();
    void _setPanelVisible(bool visible);
    void _makeHideTimer(Clock &clock);

    QPointer<BackgroundModeService> _mode;
    QPointer<KeyboardHub> _keyboard;
    QPointer<AppContainer> _container;
    int _keyHandlerId = 0;
    bool _panelVisible = true;
    SystemClock _ownClock;
    std::chrono::milliseconds _hideDelay;
    std::unique_ptr<Timer> _hideTimer;
};
