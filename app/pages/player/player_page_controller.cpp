/*
 * Connects the full player screen to the playback engine. _attach subscribes to two paths: the
 * engine's stateChanged leads to _onEngineChanged, which opens and closes the alerts, and the
 * state model's error and song signals lead to _onStateChanged, which shows snack bars and resets
 * what belongs to one song. Between calls, _lastError and _lastSongId hold the values already
 * handled, so that a repeated signal has no second effect. User actions go the other way, to the
 * engine or the router, and engine coroutines are started without waiting for them.
 */
#include "pages/player/player_page_controller.h"

#include "pages/playback_alerts.h"

#include "providers/app_notifier.h"
#include "providers/auth_notifier.h"
#include "providers/playback_notifier.h"
#include "providers/store_notifier.h"
#include "utils/async.h"
#include "utils/log.h"
#include "utils/duration_format.h"
#include "overlay/overlay_controller.h"

#include <QCoreApplication>


using namespace Qt::StringLiterals;

PlayerPageController::PlayerPageController(QObject *parent)
    : PlaybackControls(u"[Player]"_s, parent)
    , _quitApplication([] { QCoreApplication::quit(); })
{
}

// The objects passed as pointers may be null; the features that need them then do nothing or show
// empty text.
PlayerPageController::PlayerPageController(PlaybackNotifier &playback, OverlayController &overlay, AppNotifier *toast,
                                           AuthNotifier *auth, AppRouter *router, QuitApplication quit,
                                           StoreNotifier *store, QObject *parent)
    : PlaybackControls(u"[Player]"_s, parent)
    , _quitApplication(std::move(quit))
{
    _attach(playback, overlay, toast, auth, router, store);
}

PlayerPageController::~PlayerPageController()
{
    // The dialogs belong to this screen; they do not outlive it.
    if (_subscriptionDialog)
        _subscriptionDialog->close();
    if (_networkDialog)
        _networkDialog->close();
}

void PlayerPageController::setContainer(AppContainer *container)
{
    // Only the first container is taken. _attach adds connections without removing earlier ones,
    // so a second run would handle signals twice.
    if (!container || _container)
        return;
    _container = container;
    _attach(container->playbackProvider(), container->overlayProvider(), &container->appProvider(),
            &container->authProvider(), &container->routerProvider(), &container->storeProvider());
}

void PlayerPageController::_attach(PlaybackNotifier &playback, OverlayController &overlay, AppNotifier *toast,
                                   AuthNotifier *auth, AppRouter *router, StoreNotifier *store)
{
    _playback = &playback;
    _overlay = &overlay;
    _toast = toast;
    _auth = auth;
    _router = router;
    _store = store;
    if (store)
        connect(store, &StoreNotifier::stateChanged, this, &PlayerPageController::storeChanged);
    PlaybackStateModel *model = playback.stateModel();
    // The song already playing counts as seen, so attaching neither resets the like nor fetches
    // lyrics for it.
    _lastSongId = model->currentSongId();
    // Only a new error shows a snack bar, not one the engine already held.
    _lastError = model->errorMessage();
    connect(&playback, &PlaybackNotifier::stateChanged, this, &PlayerPageController::_onEngineChanged);
    connect(model, &PlaybackStateModel::errorMessageChanged, this, &PlayerPageController::_onStateChanged);
    connect(model, &PlaybackStateModel::currentSongIdChanged, this, &PlayerPageController::_onStateChanged);
    Q_EMIT attached();
    Q_EMIT storeChanged();
    // Run once by hand, because the engine may have expired or lost the network before this screen
    // existed, and no signal would report that.
    _onEngineChanged();
    _onStateChanged();
}

QString PlayerPageController::storeName() const
{
    return _store ? _store->storeName() : QString();
}

QString PlayerPageController::storeMood() const
{
    return _store ? _store->storeMood() : QString();
}

void PlayerPageController::_onStateChanged()
{
    if (!_playback)
        return;
    const PlaybackStateModel *model = _playback->stateModel();

    const QString error = model->errorMessage();
    // Compared with the last message handled: "A" followed by "A" shows once, but "A", empty, "A"
    // shows twice, since the empty message is remembered too.
    if (!error.isEmpty() && error != _lastError && _overlay)
        _overlay->showSnackBar({.text = error,
                                .durationMs = 0,
                                .actionLabel = u"확인"_s,
                                .onAction =
                                    [playback = _playback] {
                                        if (playback)
                                            playback->clearError();
                                    },
                                .floating = true});
    _lastError = error;

    const QString songId = model->currentSongId();
    // Applies when a different song becomes current. The like belongs to the previous song and is
    // dropped, and lyrics are fetched again only if the panel is open.
    if (model->hasCurrentSong() && songId != _lastSongId) {
        if (_isLiked) {
            _isLiked = false;
            Q_EMIT isLikedChanged();
        }
        if (_showLyrics)
            fireAndLog(lcPlayback, _playback->fetchLyrics(), u"가사 불러오기 실패: "_s);
    }
    // Updated even when no song is current.
    _lastSongId = songId;
}

void PlayerPageController::_onEngineChanged()
{
    if (!_playback)
        return;
    const PlaybackState &state = _playback->state();
    // Whatever closed one, the next state that still finds its flag raised
    // brings it back ("다시 확인" lowers the subscription's first); once a
    // quit is asked for, the player's winding down opens nothing.
    if (!_quitting && state.subscriptionExpired && !_subscriptionDialog)
        _openSubscriptionDialog();
    // The network alert also closes by itself once the connection is back, even during a quit. The
    // subscription alert has no such branch here.
    if (!_quitting && state.networkDisconnected && !_networkDialog)
        _openNetworkDialog();
    else if (!state.networkDisconnected && _networkDialog)
        _networkDialog->close();
}

void PlayerPageController::_openSubscriptionDialog()
{
    if (!_overlay)
        return;
    // The last argument, false, keeps the back key from closing the alert. Without a notifier for
    // the user, the message is built for no user.
    _subscriptionDialog = openSubscriptionAlert(*_overlay, _playback, _auth ? _auth->state().user : std::nullopt,
                                                [this] { _quit(); }, u""_s, false);
    // Forgets the alert as soon as it closes, which is what allows _onEngineChanged to open it
    // again.
    if (_subscriptionDialog)
        connect(_subscriptionDialog, &OverlayRequest::closed, this, [this] { _subscriptionDialog = nullptr; });
}

void PlayerPageController::_openNetworkDialog()
{
    if (!_overlay)
        return;
    _networkDialog = openNetworkAlert(*_overlay, [this] { _quit(); }, u""_s, false);
    if (_networkDialog)
        connect(_networkDialog, &OverlayRequest::closed, this, [this] { _networkDialog = nullptr; });
}

void PlayerPageController::_quit()
{
    // Raised before the engine is stopped, since state changes during the stop reach
    // _onEngineChanged and could open an alert.
    _quitting = true;
    // Quitting does not wait for the player to wind down.
    if (_playback)
        fireAndLog(lcPlayback, _playback->stopAndRelease(), u"재생 정리 실패: "_s);
    // Called straight after the stop has been started; an empty callback is skipped.
    if (_quitApplication)
        _quitApplication();
}

QString PlayerPageController::formatSeconds(int seconds) const
{
    return formatDuration(seconds);
}

void PlayerPageController::toggleLyrics()
{
    _showLyrics = !_showLyrics;
    Q_EMIT showLyricsChanged();
    // Fetches on opening only. While the panel stays open, _onStateChanged fetches for each new
    // song.
    if (_showLyrics && _playback)
        fireAndLog(lcPlayback, _playback->fetchLyrics(), u"가사 불러오기 실패: "_s);
}

void PlayerPageController::toggleLike()
{
    // The flag is the page's own and falls back to false with the next song. Only switching it on
    // reaches the engine; switching it off changes the flag and the toast.
    _isLiked = !_isLiked;
    Q_EMIT isLikedChanged();
    if (_isLiked && _playback)
        _playback->likeSong();
    if (_toast)
        _toast->showToast(_isLiked ? u"좋아요!"_s : u"좋아요 취소"_s);
}

void PlayerPageController::skipSong()
{
    if (!_playback)
        return;
    // dislikeSong takes no song, so it is called before nextSong starts to move on from the
    // current one.
    _playback->dislikeSong();
    fireAndLog(lcPlayback, _playback->nextSong(), u"다음 곡 재생 실패: "_s);
    // Shown at once, without waiting to learn whether the next song started.
    if (_toast)
        _toast->showToast(u"이 곡을 건너뛰었습니다"_s);
}

void PlayerPageController::seek(double percent)
{
    if (_playback)
        _playback->setProgress(percent);
}

void PlayerPageController::toggleShuffle()
{
    if (_playback)
        _playback->toggleShuffle();
}

void PlayerPageController::toggleRepeat()
{
    if (_playback)
        _playback->toggleRepeat();
}

void PlayerPageController::openBackgroundSettings()
{
    if (_router)
        _router->push(u"/background-settings"_s);
}

void PlayerPageController::openQueue()
{
    if (_router)
        _router->push(u"/playlist"_s);
}
