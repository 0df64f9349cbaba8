/*
 * Turns router, playback and background-mode signals into the shell's tab and button state, and
 * turns taps, the back key and presses into calls on those services. The service constructor and
 * setContainer both end in _attach, which stores the services and connects their signals; until
 * then currentTab is home and the actions do nothing. _playing carries the last playback value
 * from one signal to the next, so that only a start can move the shell to the player tab.
 */
#include "pages/main_layout_controller.h"

#include "providers/auto_play_notifier.h"
#include "providers/playback_notifier.h"
#include "pages/switch_background_mode.h"
#include "services/window/background_mode_service.h"
#include "widgets/icons.h"

using namespace Qt::StringLiterals;

MainLayoutController::MainLayoutController(QObject *parent)
    : QObject(parent)
{
}

MainLayoutController::MainLayoutController(AppRouter &router, PlaybackNotifier &playback,
                                           std::shared_ptr<AutoPlayNotifier> autoPlay, QObject *parent)
    : MainLayoutController(parent)
{
    _attach(router, playback, std::move(autoPlay));
}

MainLayoutController::~MainLayoutController() = default;

void MainLayoutController::setContainer(AppContainer *container)
{
    // A null container, or a second one while the first still lives, is ignored; otherwise the
    // signals would be connected twice.
    if (!container || _container)
        return;
    _container = container;
    _mode = &container->backgroundModeProvider();
    connect(_mode, &BackgroundModeService::changed, this, &MainLayoutController::backgroundModeChanged);
    _attach(container->routerProvider(), container->playbackProvider(), container->autoPlayProvider());
    // The connection above reports later changes only, so a mode that is already on has to be
    // announced here.
    Q_EMIT backgroundModeChanged();
}

void MainLayoutController::_attach(AppRouter &router, PlaybackNotifier &playback,
                                   std::shared_ptr<AutoPlayNotifier> autoPlay)
{
    _router = &router;
    _playback = &playback;
    _autoPlay = std::move(autoPlay);
    // Playback that already runs at this moment is recorded as playing and so does not count as a
    // start.
    _playing = playback.isPlaying();
    connect(&router, &AppRouter::changed, this, &MainLayoutController::currentTabChanged);
    connect(&playback, &PlaybackNotifier::playingChanged, this, &MainLayoutController::_onPlayingChanged);
    Q_EMIT attached();
    Q_EMIT currentTabChanged();
}

int MainLayoutController::currentTab() const
{
    return _router ? _router->currentTab() : homeTab;
}

QList<NavEntry> MainLayoutController::tabs() const
{
    return {
        {u"플레이어"_s, Icons::musicCode},
        {u"내 앨범"_s, Icons::disc3Code},
        {u"홈"_s, Icons::homeCode},
        {u"전체 메뉴"_s, Icons::menuCode},
    };
}

bool MainLayoutController::backgroundModeOn() const
{
    return _mode && _mode->isOn();
}

int MainLayoutController::backgroundModeIcon() const
{
    return backgroundModeOn() ? Icons::minimize2Code : Icons::maximize2Code;
}

QString MainLayoutController::backgroundModeTooltip() const
{
    return backgroundModeOn() ? u"창 모드로 복귀 (ESC / F11)"_s : u"배경화면 모드 (F11)"_s;
}

// The second argument of goBranch is true for the tab already open and for the player: with tab 2
// open, index 2 and index 0 pass true, index 1 passes false.
void MainLayoutController::tapTab(int index)
{
    if (!_router)
        return;
    if (index == homeTab)
        _router->popToFirst(homeNavigatorKey);
    // The player tab always opens on the player, never on its queue screen.
    _router->goBranch(index, index == _router->currentTab() || index == playerTab);
}

// The steps go from the innermost outwards: pop a screen, else go to the home tab, else let
// playback decide. Without a router the key is not used here.
bool MainLayoutController::handleBack()
{
    if (!_router)
        return false;
    if (_router->pop())
        return true;
    if (_router->currentTab() != homeTab) {
        _router->goBranch(homeTab, true);
        return true;
    }
    // Leaving the shell would stop the music of a shop: not while it plays.
    return _playback && _playback->isPlaying();
}

void MainLayoutController::pointerDown()
{
    if (_autoPlay)
        _autoPlay->resetTimer();
}

void MainLayoutController::toggleBackgroundMode()
{
    if (_mode)
        switchBackgroundMode(*_mode);
}

void MainLayoutController::_onPlayingChanged(bool playing)
{
    // Only false to true is a start; a repeated true leaves the user on the tab they chose.
    const bool started = playing && !_playing;
    _playing = playing;
    if (started && _router && _autoPlay && _autoPlay->completed())
        _router->goBranch(playerTab);
}
