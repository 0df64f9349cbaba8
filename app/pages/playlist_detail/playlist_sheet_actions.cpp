/*
 * Carries out what a lumolist sheet's buttons and rows ask for, on its own playlist and song list.
 * The actions hand their work to the playback notifier or the album flow and finish in _closing,
 * which closes the sheet when asked to and passes that choice back to the view. The request
 * arrives through setRequest after construction; without one, closing does nothing.
 */
#include "pages/playlist_detail/playlist_sheet_actions.h"

#include "pages/album/add_to_album_flow.h"
#include "providers/app_notifier.h"
#include "providers/playback_notifier.h"
#include "utils/async.h"
#include "utils/log.h"
#include "utils/markup.h"
#include "overlay/overlay_request.h"


#include <optional>

using namespace Qt::StringLiterals;

PlaylistSheetActions::PlaylistSheetActions(MoodPlaylist playlist, QList<Song> songs, PlaylistActionSet set,
                                           PlaybackNotifier &playback, AppNotifier &toast,
                                           AddToAlbumFlow *albumFlow, QObject *parent)
    : QObject(parent)
    , _playlist(std::move(playlist))
    , _songs(std::move(songs))
    , _set(set)
    , _playback(playback)
    , _toast(toast)
    , _albumFlow(albumFlow)
{
}

PlaylistSheetActions::~PlaylistSheetActions()
{
    // The screen that opened the sheet is gone: so is its sheet.
    if (_request)
        _request->close();
}

void PlaylistSheetActions::setRequest(OverlayRequest *request)
{
    _request = request;
}

QString PlaylistSheetActions::description() const
{
    return withoutMarkup(_playlist.description);
}

QString PlaylistSheetActions::countText() const
{
    return u"루모뮤직 AI 큐레이션 • %1곡"_s.arg(_songs.size());
}

bool PlaylistSheetActions::playAll()
{
    // This set appends to the queue and asks for no playback, while the standard set below
    // replaces the queue and plays.
    if (_set == PlaylistActionSet::MoodRecommendations) {
        _playback.addSongsToPlaylist(_songs);
        _toast.showToast(u"플레이리스트가 추가되었습니다"_s);
        return _closing(true);
    }
    // An empty lumolist leaves the queue as it is; the toast still shows.
    QList<Song> songs = _songs;
    // Local copies are moved away, so the members the sheet shows keep their values.
    std::optional<QString> listName = _playlist.title;
    fireAndLog(lcPlayback, _playback.replacePlaylistAndPlay(std::move(songs), std::move(listName)),
               u"[Lumolist] 재생 시작 실패 (무시): "_s);
    _toast.showToast(u"재생을 시작합니다"_s);
    return _closing(true);
}

bool PlaylistSheetActions::addAllToQueue()
{
    _queue(_songs);
    return _closing(true);
}

bool PlaylistSheetActions::addAllToAlbum()
{
    _toAlbum(_songs);
    return _closing(false);
}

bool PlaylistSheetActions::addSongToQueue(int row)
{
    // With three songs, rows 0 to 2 pass; any other row adds nothing, shows no toast and leaves
    // the sheet open.
    if (row >= 0 && row < _songs.size())
        _queue({_songs.at(row)});
    return _closing(false);
}

bool PlaylistSheetActions::addSongToAlbum(int row)
{
    if (row >= 0 && row < _songs.size())
        _toAlbum({_songs.at(row)});
    return _closing(false);
}

// The row number is not used: a tap on any row just closes the sheet.
bool PlaylistSheetActions::tapRow(int)
{
    return _closing(true);
}

void PlaylistSheetActions::close()
{
    _closing(true);
}

void PlaylistSheetActions::_queue(const QList<Song> &songs)
{
    _playback.addSongsToPlaylist(songs);
    _toast.showToast(u"재생목록에 추가했습니다"_s);
}

void PlaylistSheetActions::_toAlbum(QList<Song> songs)
{
    // The album flow is watched, not owned, so a missing one makes this a no-op.
    if (_albumFlow)
        fireAndLog(lcUi, _albumFlow->addSongs(std::move(songs)), u"[Lumolist] 앨범 추가 실패 (무시): "_s);
}

// The argument comes back unchanged, even when there is no request left to close.
bool PlaylistSheetActions::_closing(bool closes)
{
    if (closes && _request)
        _request->close();
    return closes;
}
