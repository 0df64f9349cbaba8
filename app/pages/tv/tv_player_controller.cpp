/*
 * Drives the TV player screen: it shows and hides the control panel, turns remote keys into
 * playback commands, picks the background and raises the subscription and network alerts. _attach
 * wires the playback model, the background and a one-shot timer. Each key passes through
 * _resetHideTimer, which shows the panel and restarts the timer, and the timeout hides it again.
 * Playback changes go to _onPlaybackChanged, which works from the flags as they stand. Until
 * _attach has run, the getters work with zero times and no cover.
 */
#include "pages/tv/tv_player_controller.h"

#include "pages/playback_alerts.h"
#include "pages/subscription_message.h"

#include "providers/auth_notifier.h"
#include "providers/playback_notifier.h"
#include "providers/tv_background_notifier.h"
#include "utils/async.h"
#include "utils/duration_format.h"
#include "utils/log.h"
#include "overlay/overlay_controller.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

TvPlayerController::TvPlayerController(QObject *parent)
    : PlaybackControls(u"[TvPlayer]"_s, parent)
    , _quitApplication([] { QCoreApplication::quit(); })
{
}

TvPlayerController::TvPlayerController(PlaybackNotifier &playback, OverlayController &overlay, AuthNotifier *auth,
                                       TvBackgroundNotifier *background, AppRouter *router, Clock &clock,
                                       const Timings &timings, QuitApplication quit, QObject *parent)
    : PlaybackControls(u"[TvPlayer]"_s, parent)
    , _quitApplication(std::move(quit))
{
    _attach(playback, overlay, auth, background, router, clock, timings);
}

TvPlayerController::~TvPlayerController()
{
    // The dialogs belong to this screen; they do not outlive it.
    if (_subscriptionDialog)
        _subscriptionDialog->close();
    // Closed here because its quit button calls back into this object.
    if (_networkDialog)
        _networkDialog->close();
}

void TvPlayerController::setContainer(AppContainer *container)
{
    // One container per controller: a second _attach would connect the playback signals again and
    // double each reaction.
    if (!container || _container)
        return;
    _container = container;
    _attach(container->playbackProvider(), container->overlayProvider(), &container->authProvider(),
            &container->tvBackgroundProvider(), &container->routerProvider(), container->clock(),
            container->timings());
}

void TvPlayerController::_attach(PlaybackNotifier &playback, OverlayController &overlay, AuthNotifier *auth,
                                 TvBackgroundNotifier *background, AppRouter *router, Clock &clock,
                                 const Timings &timings)
{
    _playback = &playback;
    _overlay = &overlay;
    _auth = auth;
    _background = background;
    _router = router;
    _hideDelay = timings.tvControlsHide;
    // One-shot: after a timeout the timer rests until the next key, interaction or pause starts it
    // again.
    _hideTimer = clock.createTimer(Clock::Repeat::once);
    connect(_hideTimer.get(), &Timer::timeout, this, [this] {
        // The page takes the focus before the panel is disabled, so that the
        // focus never falls out of the screen.
        Q_EMIT pageFocusRequested();
        _setControlsVisible(false);
    });

    PlaybackStateModel *model = playback.stateModel();
    // Taken before stateChanged is connected, so the first signal is not logged as a change when
    // playback was already running.
    _lastPlaying = model->isPlaying();
    // Every change of the engine's state, position ticks included: the
    // dialogs are looked at each time, not only when a flag moves.
    connect(&playback, &PlaybackNotifier::stateChanged, this, &TvPlayerController::_onPlaybackChanged);
    // The cover is the last choice in backgroundUrl, so a new song can change the background.
    connect(model, &PlaybackStateModel::currentCoverUrlChanged, this, &TvPlayerController::backgroundChanged);
    connect(model, &PlaybackStateModel::playedSecondsChanged, this, &TvPlayerController::timesChanged);
    connect(model, &PlaybackStateModel::totalSecondsChanged, this, &TvPlayerController::timesChanged);
    if (background)
        connect(background, &TvBackgroundNotifier::stateChanged, this, &TvPlayerController::backgroundChanged);

    // These come after the wiring, so bindings that read the getters again find their sources in
    // place.
    Q_EMIT attached();
    Q_EMIT backgroundChanged();
    Q_EMIT timesChanged();
    _resetHideTimer();
    // Asked for in any case, since _resetHideTimer requests the focus only when the panel was
    // hidden before.
    Q_EMIT playButtonFocusRequested();
}

PlaybackStateModel *TvPlayerController::playback() const
{
    return _playback ? _playback->stateModel() : nullptr;
}

void TvPlayerController::setInitialBackgroundUrl(const QString &url)
{
    if (url == _initialBackgroundUrl)
        return;
    _initialBackgroundUrl = url;
    Q_EMIT backgroundChanged();
}

QString TvPlayerController::chooseBackground(const std::optional<QString> &selected, const QString &initial,
                                             const QString &cover)
{
    // The order is the selected background, then the route's image, then the cover, and an empty
    // string counts as not set. A selected "" with initial "a.jpg" and cover "b.jpg" gives
    // "a.jpg".
    if (selected && !selected->isEmpty())
        return *selected;
    if (!initial.isEmpty())
        return initial;
    return cover;
}

QString TvPlayerController::backgroundUrl() const
{
    const std::optional<QString> selected =
        _background ? _background->state().selectedBackgroundUrl : std::optional<QString>();
    const QString cover = _playback ? _playback->stateModel()->currentCoverUrl() : QString();
    return chooseBackground(selected, _initialBackgroundUrl, cover);
}

bool TvPlayerController::backgroundIsVideo() const
{
    // Only the selected background can be a video; the route's image and
    // the cover are stills.
    if (!_background)
        return false;
    const TvBackgroundState &state = _background->state();
    // A video without a URL does not count: chooseBackground then falls through to a still image,
    // which must not be treated as a video.
    return state.isVideo() && !state.selectedBackgroundUrl.value_or(QString()).isEmpty();
}

QString TvPlayerController::playedTime() const
{
    return formatDuration(_playback ? _playback->stateModel()->playedSeconds() : 0);
}

QString TvPlayerController::totalTime() const
{
    return formatDuration(_playback ? _playback->stateModel()->totalSeconds() : 0);
}

double TvPlayerController::indicatorHeight(qint64 wallMs, int bar)
{
    // The heights change every 100 ms, and each bar is shifted by 37 ticks, which is 2 steps
    // modulo 7. At 1000 ms the tick is 10: bar 0 gets step 3 and height 0.5, bar 1 gets 47 % 7 = 5
    // and height 0.7.
    const qint64 tick = wallMs / 100;
    // Non-negative even for a clock before 1970.
    const qint64 step = ((tick + 37 * bar) % 7 + 7) % 7;
    // Steps 0 to 6 give heights from 0.2 to 0.8, so a bar never vanishes.
    return double(step) / 10 + 0.2;
}

QVariantList TvPlayerController::indicatorHeights(double wallMs)
{
    QVariantList heights;
    for (int bar = 0; bar < indicatorBars; ++bar)
        heights << indicatorHeight(qint64(wallMs), bar);
    return heights;
}

bool TvPlayerController::handleKey(int key, const QString &kind)
{
    // Read before the reset, which makes the panel visible and would hide the answer.
    const bool wasHidden = !_controlsVisible;
    _resetHideTimer();
    // With the panel shown, the key is returned unused. With it hidden, only the first press acts:
    // that press shows the panel, so the repeats of a held key come back unused and do not skip
    // song after song.
    if (!wasHidden || kind != u"down")
        return false;
    switch (key) {
    case Qt::Key_Select:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_MediaTogglePlayPause:
    // X11 reports a remote's play/pause key as XF86AudioPlay.
    case Qt::Key_MediaPlay:
        togglePlay();
        return true;
    case Qt::Key_Left:
        prevSong();
        return true;
    case Qt::Key_Right:
        nextSong();
        return true;
    default:
        // Any other key pressed while the panel is hidden has still brought it up, though it is
        // reported as unused.
        return false;
    }
}

void TvPlayerController::interact()
{
    _resetHideTimer();
}

void TvPlayerController::toggleShuffle()
{
    if (_playback)
        _playback->toggleShuffle();
}

void TvPlayerController::toggleRepeat()
{
    if (_playback)
        _playback->toggleRepeat();
}

void TvPlayerController::openBackgroundSettings()
{
    if (_router)
        _router->push(u"/tv/background-settings"_s);
}

void TvPlayerController::_resetHideTimer()
{
    // The timer exists only once _attach has run; a key that comes earlier changes nothing.
    if (!_hideTimer)
        return;
    _hideTimer->stop();
    const bool wasHidden = !_controlsVisible;
    // Shown before the focus is requested, because a disabled panel could not take it.
    _setControlsVisible(true);
    if (wasHidden)
        Q_EMIT playButtonFocusRequested();
    // The delay counts from the latest activity, so keys that follow each other faster than
    // _hideDelay keep the panel up.
    _hideTimer->start(_hideDelay);
}

void TvPlayerController::_setControlsVisible(bool visible)
{
    if (_controlsVisible == visible)
        return;
    _controlsVisible = visible;
    Q_EMIT controlsVisibleChanged();
}

void TvPlayerController::_onPlaybackChanged()
{
    if (!_playback)
        return;
    const PlaybackState &state = _playback->state();

    // This tests the flag itself, not its rise: if it is still up after the dialog has closed, the
    // next state change opens the dialog again.
    if (state.subscriptionExpired && !_subscriptionDialog)
        _openSubscriptionDialog();
    // Unlike the subscription dialog, this one also closes by itself once the flag falls.
    if (state.networkDisconnected && !_networkDialog)
        _openNetworkDialog();
    else if (!state.networkDisconnected && _networkDialog)
        _networkDialog->close();

    if (state.isPlaying != _lastPlaying) {
        // Logged before _lastPlaying is overwritten, as the line shows both the old and the new
        // value.
        qCInfo(lcPlayback).noquote() << u"[TvPlayer] 재생 상태 변경: "_s + (_lastPlaying ? u"true"_s : u"false"_s)
                + u" → "_s + (state.isPlaying ? u"true"_s : u"false"_s);
        _lastPlaying = state.isPlaying;
        // A pause that comes from elsewhere while the panel is hidden brings it up with the play
        // button focused. A resume leaves it hidden.
        if (!state.isPlaying && !_controlsVisible)
            _resetHideTimer();
    }
}

QString TvPlayerController::subscriptionMessage() const
{
    return subscriptionExpiredMessage(_auth ? _auth->state().user : std::nullopt);
}

void TvPlayerController::_openSubscriptionDialog()
{
    if (!_overlay)
        return;
    _subscriptionDialog = openSubscriptionAlert(*_overlay, _playback, _auth ? _auth->state().user : std::nullopt,
                                                [this] { _quit(); }, u"[TvPlayer] "_s);
    // Clearing on closed matters here because _onPlaybackChanged takes a set pointer as a dialog
    // still open.
    if (_subscriptionDialog)
        connect(_subscriptionDialog, &OverlayRequest::closed, this, [this] { _subscriptionDialog = nullptr; });
}

void TvPlayerController::_openNetworkDialog()
{
    if (!_overlay)
        return;
    // This alert gets only a way to quit; it needs neither the playback nor the user.
    _networkDialog = openNetworkAlert(*_overlay, [this] { _quit(); }, u"[TvPlayer] "_s);
    if (_networkDialog)
        connect(_networkDialog, &OverlayRequest::closed, this, [this] { _networkDialog = nullptr; });
}

void TvPlayerController::_quit()
{
    // Quitting does not wait for the player to wind down.
    if (_playback)
        fireAndLog(lcPlayback, _playback->stopAndRelease(), u"[TvPlayer] 재생 정리 실패: "_s);
    // The release has been started by now, so its steps up to the first wait have run before the
    // application is told to quit.
    if (_quitApplication)
        _quitApplication();
}
