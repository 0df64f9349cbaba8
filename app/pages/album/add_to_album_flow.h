#pragma once

#include "models/song.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class AlbumNotifier;
class AlbumSelector;
class AppNotifier;
class AppRouter;
class OverlayController;

// Puts songs into one of the user's albums, for the screen that owns it (the
// lumolist sheet's flow, the queue screen): its lifetime is the screen's, so
// an answer that comes after the screen went away does nothing.
//
// It opens the album picker over the screen with the albums the album state
// holds at that moment. A picked album gets an add per song, one after
// another in the list's order, and the toast "{name}에 추가되었습니다" shows
// at once, whatever the adds' outcome. "앨범 만들기" opens "/create-album"
// and waits for the new album's id; the sheets still open stay hidden while
// that page is on screen. An id that comes back while the screen is still there gets the
// songs whose rows are still there, the same way, toasted "새 앨범에
// 추가되었습니다"; no id, or no such song, nothing.
class AddToAlbumFlow : public QObject {
    Q_OBJECT

public:
    // Without album state (albums null) the picker offers no album and a new
    // album gets nothing.
    AddToAlbumFlow(AlbumNotifier *albums, AppNotifier &toast, OverlayController &overlay, AppRouter *router,
                   QObject *parent = nullptr);
    ~AddToAlbumFlow() override;

    // Of the songs, those whose rows the screen still shows.
    using StillShown = std::function<QList<Song>(const QList<Song> &)>;

    // Completes when the picker has closed and, after "앨범 만들기", once the
    // create page has answered and the songs are on their way. Never throws.
    // Without stillShown every song's row counts as there while the screen is.
    QCoro::Task<> addSongs(QList<Song> songs, StillShown stillShown = {});

    // The pickers this flow has open, the last opened last.
    QList<AlbumSelector *> openPickers() const;

private:
    // Starts the adds, one after another in order, and waits for none.
    void _addInto(const QString &albumId, const QList<Song> &songs);
    QCoro::Task<> _createThenAdd(QList<Song> songs, StillShown stillShown);

    QPointer<AlbumNotifier> _albums;
    AppNotifier &_toast;
    OverlayController &_overlay;
    QPointer<AppRouter> _router;
};
