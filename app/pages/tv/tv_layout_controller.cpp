/*
 * Runs the frame around the TV content: it turns remote keys into focus requests, playback
 * commands or dialogs, and pushes the player when playback starts. _attach stores the services and
 * connects the playback signals, whose handlers compare each value with the last one kept and so
 * act on a change to true, not on the value itself. Focus is asked for by signals and not moved
 * here. The two dialog pointers double as open flags, and quitting from either dialog goes through
 * _quit.
 */
#include "pages/tv/tv_layout_controller.h"

#include "pages/playback_alerts.h"

#include "config/app_router.h"
#include "providers/auth_notifier.h"
#include "providers/auto_play_notifier.h"
#include "providers/playback_notifier.h"
#include "utils/async.h"
#include "utils/log.h"
#include "widgets/icons.h"
#include "overlay/overlay_controller.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

const QString playerLocation = u"/tv/player"_s;

} // namespace

TvLayoutController::TvLayoutController(QObject *parent)
    : QObject(parent)
    , _quitApplication([] { QCoreApplication::quit(); })
{
}

TvLayoutController::TvLayoutController(AppRouter &router, PlaybackNotifier &playback, OverlayController &overlay,
                                       std::shared_ptr<AutoPlayNotifier> autoPlay, AuthNotifier *auth,
                                       QuitApplication quit, QObject *parent)
    : QObject(parent)
    , _quitApplication(std::move(quit))
{
    _attach(router, playback, overlay, std::move(autoPlay), auth);
}

TvLayoutController::~TvLayoutController()
{
    // The buttons of these dialogs call back into this object through a captured this, so an open
    // dialog is closed before the object goes.
    if (_exitDialog)
        _exitDialog->close();
    if (_subscriptionDialog)
        _subscriptionDialog->close();
}

void TvLayoutController::setContainer(AppContainer *container)
{
    // A null or second container is ignored, because _attach adds connections without removing
    // earlier ones.
    if (!container || _container)
        return;
    _container = container;
    _attach(container->routerProvider(), container->playbackProvider(), container->overlayProvider(),
            container->autoPlayProvider(), &container->authProvider());
}

void TvLayoutController::_attach(AppRouter &router, PlaybackNotifier &playback, OverlayController &overlay,
                                 std::shared_ptr<AutoPlayNotifier> autoPlay, AuthNotifier *auth)
{
    _router = &router;
    _playback = &playback;
    _overlay = &overlay;
    _autoPlay = std::move(autoPlay);
    _auth = auth;
    // Starts from the present value, so music already playing when the layout appears is not taken
    // for a start and does not push the player.
    _playing = playback.isPlaying();
    connect(&playback, &PlaybackNotifier::playingChanged, this, &TvLayoutController::_onPlayingChanged);
    connect(playback.stateModel(), &PlaybackStateModel::subscriptionExpiredChanged, this,
            &TvLayoutController::_onSubscriptionChanged);
    Q_EMIT attached();
    // A flag already up when the layout comes counts as raised now.
    _onSubscriptionChanged();
}

QList<NavEntry> TvLayoutController::navItems() const
{
    // The position of an entry is its NavItem value, which selectNav switches on, and the number
    // of entries must equal navCount.
    return {
        {u"플레이어"_s, Icons::musicCode},
        {u"홈"_s, Icons::homeCode},
        {u"계정 정보"_s, Icons::userCode},
        {u"종료"_s, Icons::powerCode},
    };
}

std::optional<KeyEventKind> TvLayoutController::kindNamed(const QString &kind)
{
    if (kind == u"down")
        return KeyEventKind::down;
    if (kind == u"repeat")
        return KeyEventKind::repeat;
    if (kind == u"up")
        return KeyEventKind::up;
    // A name outside the three gives no kind, and the key handlers then report the key as unused.
    return std::nullopt;
}

void TvLayoutController::_setIndex(int index)
{
    if (index == _currentIndex)
        return;
    _currentIndex = index;
    Q_EMIT currentIndexChanged();
}

bool TvLayoutController::handleNavKey(int navIndex, int key, const QString &kind)
{
    const std::optional<KeyEventKind> k = kindNamed(kind);
    // Repeats pass, so a held arrow runs along the rail. Releases are refused, or each press would
    // move twice. An index of -1, when no rail item has the focus, ends here too.
    if (navIndex < 0 || navIndex >= navCount || !k || *k == KeyEventKind::up)
        return false;
    switch (key) {
    case Qt::Key_Down:
        // Kept on the last item, and still used: the focus does not leave the rail downwards.
        if (navIndex + 1 < navCount)
            Q_EMIT navFocusRequested(navIndex + 1);
        return true;
    case Qt::Key_Up:
        if (navIndex > 0)
            Q_EMIT navFocusRequested(navIndex - 1);
        return true;
    case Qt::Key_Right:
        // No frame has to pass here: the account content is already the current one, unlike in
        // selectNav, which switches to it first.
        if (_currentIndex == accountContent)
            Q_EMIT accountFocusRequested(false);
        else
            Q_EMIT contentFocusRequested();
        return true;
    default:
        return false;
    }
}

void TvLayoutController::selectNav(int navIndex)
{
    switch (navIndex) {
    case PlayerItem:
        // The current index stays as it is, so the rail still highlights the same content when the
        // player is left.
        if (_router)
            _router->push(playerLocation);
        break;
    case HomeItem:
        _setIndex(homeContent);
        break;
    case AccountItem:
        // The index changes before the focus is requested, so the view has been told to switch
        // content by the time it looks for the logout button.
        _setIndex(accountContent);
        Q_EMIT accountFocusRequested(true);
        break;
    case ExitItem:
        _openExitDialog();
        break;
    default:
        break;
    }
}

bool TvLayoutController::handleMediaKey(int key, const QString &kind)
{
    const std::optional<KeyEventKind> k = kindNamed(kind);
    // Held keys act again on every repeat.
    if (!k || *k == KeyEventKind::up || !_playback)
        return false;
    switch (key) {
    // Separate play and pause keys share the toggle with Space.
    case Qt::Key_MediaTogglePlayPause:
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaPause:
    case Qt::Key_Space:
        // The command is not waited for. True means that the key was taken, not that playback
        // changed; a failure is only logged.
        fireAndLog(lcPlayback, _playback->togglePlay(), u"[TvLayout] 재생/일시정지 실패: "_s);
        return true;
    case Qt::Key_MediaNext:
    case Qt::Key_AudioForward:
        fireAndLog(lcPlayback, _playback->nextSong(), u"[TvLayout] 다음 곡 재생 실패: "_s);
        return true;
    case Qt::Key_MediaPrevious:
    case Qt::Key_AudioRewind:
        fireAndLog(lcPlayback, _playback->prevSong(), u"[TvLayout] 이전 곡 재생 실패: "_s);
        return true;
    default:
        return false;
    }
}

void TvLayoutController::handleBack()
{
    // From the account content the first back returns to the home rail item, and a second one
    // opens the exit dialog.
    if (_currentIndex != homeContent) {
        _setIndex(homeContent);
        Q_EMIT navFocusRequested(HomeItem);
        return;
    }
    _openExitDialog();
}

void TvLayoutController::keySeen()
{
    if (_autoPlay)
        _autoPlay->resetTimer();
}

// The caller must have checked _router, which is used here without a test. The whole root stack is
// searched, not just its top page, so a player covered by another page still counts.
bool TvLayoutController::_playerShown() const
{
    // The layout stays beneath the player, so a resume inside the player (or
    // inside the background picker above it) starts playback again here.
    for (const RouterPage &page : _router->navigator(rootNavigatorKey).pages()) {
        if (page.route.path == playerLocation)
            return true;
    }
    return false;
}

void TvLayoutController::_onPlayingChanged(bool playing)
{
    // Only a change from false to true counts: the values false, true, true push the player once.
    const bool started = playing && !_playing;
    // Stored before the early return, so the next comparison is right even when this change pushes
    // nothing.
    _playing = playing;
    if (!started || !_router || _playerShown())
        return;
    qCInfo(lcPlayback) << "[TvLayout] 재생 시작 → TV 플레이어";
    _router->push(playerLocation);
}

void TvLayoutController::_onSubscriptionChanged()
{
    if (!_playback)
        return;
    const bool expired = _playback->stateModel()->subscriptionExpired();
    // The dialog opens when the flag rises. Once closed, it stays closed while the flag remains
    // up; the flag must fall and rise again to bring it back.
    const bool raised = expired && !_lastSubscriptionExpired;
    _lastSubscriptionExpired = expired;
    if (raised && !_subscriptionDialog)
        _openSubscriptionDialog();
}

void TvLayoutController::_openExitDialog()
{
    // While the exit dialog is open, another back press or a select on the exit item does not
    // stack a second one.
    if (!_overlay || _exitDialog)
        return;
    QList<TvDialogAction> actions{
        TvDialogAction{.label = u"취소"_s,
                       .onPressed =
                           [this] {
                               if (_exitDialog)
                                   _exitDialog->close();
                           }},
        TvDialogAction{.label = u"종료"_s,
                       .onPressed =
                           [this] {
                               // The dialog is closed before quitting starts; the pointer is
                               // tested because the request may already be gone.
                               if (_exitDialog)
                                   _exitDialog->close();
                               _quit();
                           },
                       .isDestructive = true},
    };
    // Presented before the alert's task first waits: the top request is this one.
    fireAndLog(lcUi, _overlay->tvAlert(u"앱 종료"_s, u"앱을 종료하시겠습니까?"_s, actions, 0),
               u"[TvLayout] 종료 안내 실패: "_s);
    // The alert's result is a task, so the request has to be fetched from the overlay. Nothing may
    // present another dialog between the two calls, or this would hold the wrong one.
    _exitDialog = _overlay->topRequest();
    // A QPointer clears itself only when its object is destroyed. Clearing it on closed lets the
    // dialog be opened again as soon as it has closed.
    if (_exitDialog)
        connect(_exitDialog, &OverlayRequest::closed, this, [this] { _exitDialog = nullptr; });
}

void TvLayoutController::_openSubscriptionDialog()
{
    if (!_overlay)
        return;
    // Without an AuthNotifier the alert is built with no user.
    _subscriptionDialog = openSubscriptionAlert(*_overlay, _playback, _auth ? _auth->state().user : std::nullopt,
                                                [this] { _quit(); }, u"[TvLayout] "_s);
    // However it closes (a button, the back key), the flag goes down with it.
    if (_subscriptionDialog)
        connect(_subscriptionDialog, &OverlayRequest::closed, this, [this] { _subscriptionDialog = nullptr; });
}

void TvLayoutController::_quit()
{
    // The release is not waited for: its first steps, up to its first wait,
    // run inside this call, and they include the player's stop, which
    // silences the output at once. Quitting may end the event loop before
    // the rest of the release resumes.
    if (_playback)
        fireAndLog(lcPlayback, _playback->stopAndRelease(), u"[TvLayout] 재생 정리 실패: "_s);
    // Calling an empty std::function throws, so a controller built without a quit function only
    // releases the player.
    if (_quitApplication)
        _quitApplication();
}
