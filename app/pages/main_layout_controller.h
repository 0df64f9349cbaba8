#pragma once

#include "config/app_router.h"
#include "pages/nav_entry.h"
#include "pages/app_container.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

class AutoPlayNotifier;
class BackgroundModeService;
class PlaybackNotifier;

// The tab shell's logic: which tab a tap or the back key leads to, the
// switch to the player tab when playback starts after the auto-play
// decision, and the background-mode button. The layout owns it; while it
// lives it holds the auto-play countdown, which goes with the layout.
class MainLayoutController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    Q_PROPERTY(int currentTab READ currentTab NOTIFY currentTabChanged)
    Q_PROPERTY(QList<NavEntry> tabs READ tabs CONSTANT)
    Q_PROPERTY(bool backgroundModeOn READ backgroundModeOn NOTIFY backgroundModeChanged)
    Q_PROPERTY(int backgroundModeIcon READ backgroundModeIcon NOTIFY backgroundModeChanged)
    Q_PROPERTY(QString backgroundModeTooltip READ backgroundModeTooltip NOTIFY backgroundModeChanged)

public:
    static constexpr int playerTab = 0;
    static constexpr int homeTab = 2;

    // For QML: everything comes from the container once it is set.
    explicit MainLayoutController(QObject *parent = nullptr);
    MainLayoutController(AppRouter &router, PlaybackNotifier &playback, std::shared_ptr<AutoPlayNotifier> autoPlay,
                         QObject *parent = nullptr);
    ~MainLayoutController() override;

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);
    AutoPlayNotifier *autoPlay() const { return _autoPlay.get(); }

    int currentTab() const;
    // label, icon (code point) and location of each tab, in order.
    QList<NavEntry> tabs() const;
    bool backgroundModeOn() const;
    int backgroundModeIcon() const;
    QString backgroundModeTooltip() const;

    Q_INVOKABLE void tapTab(int index);
    // The back key inside the shell. True when it was used here (also when
    // it is swallowed); false when the shell may be left.
    Q_INVOKABLE bool handleBack();
    // Any press in the layout: user input restarts the auto-play countdown.
    Q_INVOKABLE void pointerDown();
    Q_INVOKABLE void toggleBackgroundMode();

Q_SIGNALS:
    void attached();
    void currentTabChanged();
    void backgroundModeChanged();

private:
    void _attach(AppRouter &router, PlaybackNotifier &playback, std::shared_ptr<AutoPlayNotifier> autoPlay);
    void _onPlayingChanged(bool playing);

    QPointer<AppContainer> _container;
    QPointer<AppRouter> _router;
    QPointer<PlaybackNotifier> _playback;
    // The container's; none without one (the mode then stays off).
    QPointer<BackgroundModeService> _mode;
    std::shared_ptr<AutoPlayNotifier> _autoPlay;
    bool _playing = false;
};
