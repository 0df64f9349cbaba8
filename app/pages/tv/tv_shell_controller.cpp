/*
 * Starts a picked lumolist and opens the TV player over its picture. playPlaylist takes what it
 * needs from the playlist and hands it to the coroutine _play, which awaits the list's detail,
 * starts replacing the queue and then pushes the player route.
 */
#include "pages/tv/tv_shell_controller.h"

#include "config/app_router.h"
#include "providers/content_notifier.h"
#include "providers/playback_notifier.h"
#include "utils/async.h"
#include "utils/log.h"

using namespace Qt::StringLiterals;

TvShellController::TvShellController(QObject *parent)
    : QObject(parent)
{
}

TvShellController::TvShellController(ContentNotifier &content, PlaybackNotifier &playback, AppRouter &router,
                                     QObject *parent)
    : QObject(parent)
    , _content(&content)
    , _playback(&playback)
    , _router(&router)
{
}

void TvShellController::setContainer(AppContainer *container)
{
    if (!container || _container)
        return;
    _container = container;
    _content = &container->contentProvider();
    _playback = &container->playbackProvider();
    _router = &container->routerProvider();
    Q_EMIT attached();
}

void TvShellController::playPlaylist(const MoodPlaylist &playlist)
{
    // The player's extra is an optional text: nothing without a picture.
    const QString background = playlist.backgroundImageAddress();
    const QVariant extra = background.isEmpty() ? QVariant() : QVariant(background);
    qCInfo(lcContent).noquote() << u"[TvShell] 루모리스트 선택: "_s + playlist.title;
    fireAndLog(lcContent, _play(playlist.id, playlist.title, extra), u"[TvShell] 루모리스트 재생 실패: "_s);
}

// The arguments are taken by value because the coroutine can outlive the call that started it.
QCoro::Task<> TvShellController::_play(QString playlistId, QString title, QVariant backgroundUrl)
{
    QPointer<TvShellController> self(this);
    if (!_content)
        co_return;
    std::optional<PlaylistDetailResponse> detail;
    try {
        detail = co_await _content->getPlaylistDetail(playlistId);
    } catch (...) {
        // A lookup that throws ends here without opening the player, unlike an answer without
        // songs, which goes on to the push below.
        qCWarning(lcContent).noquote() << u"플레이리스트 상세 조회 실패: "_s + describeCurrentException();
        co_return;
    }
    // The controller may have been destroyed during the await, so members are read only after this
    // check.
    if (!self)
        co_return;
    if (detail && !detail->songs.isEmpty() && _playback) {
        QList<Song> songs = detail->toSongs();
        std::optional<QString> listName = title;
        // Started but not awaited: the player route is pushed without waiting for the queue to be
        // replaced.
        fireAndLog(lcPlayback, _playback->replacePlaylistAndPlay(std::move(songs), std::move(listName)),
                   u"[TvShell] 재생 목록 교체 실패: "_s);
    }
    if (self && _router)
        _router->push(QString::fromLatin1(playerLocation), backgroundUrl);
}
