#pragma once

#include "models/mood_playlist.h"
#include "models/song.h"
#include "pages/playlist_detail/playlist_detail_flow.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AddToAlbumFlow;
class AppNotifier;
class OverlayRequest;
class PlaybackNotifier;

// One open lumolist sheet: what it shows, fixed while it is open, and the
// five actions it offers, in the set its screen chose. The sheet view only
// lays this out and calls it; whether an action closes the sheet is decided
// here (play and add-all-to-queue close it, the album actions and a row's
// queue icon leave it open, a tap elsewhere on a row closes it). Playback
// work starts without waiting, so every toast shows at once.
//
// Its flow owns it until the sheet closes; when the flow (its screen) goes
// first, the sheet closes with it.
class PlaylistSheetActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by PlaylistDetailFlow")
    Q_PROPERTY(QString title READ title CONSTANT)
    // Without markup; empty when the lumolist has none.
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString coverUrl READ coverUrl CONSTANT)
    // "루모뮤직 AI 큐레이션 • 3곡", counting the songs the sheet shows.
    Q_PROPERTY(QString countText READ countText CONSTANT)
    Q_PROPERTY(QList<Song> songs READ songList CONSTANT)

public:
    PlaylistSheetActions(MoodPlaylist playlist, QList<Song> songs, PlaylistActionSet set,
                         PlaybackNotifier &playback, AppNotifier &toast, AddToAlbumFlow *albumFlow,
                         QObject *parent = nullptr);
    ~PlaylistSheetActions() override;

    const MoodPlaylist &playlist() const { return _playlist; }
    const QList<Song> &songList() const { return _songs; }
    PlaylistActionSet actionSet() const { return _set; }

    // The sheet these actions close; null until it is open and once it closed.
    void setRequest(OverlayRequest *request);
    OverlayRequest *request() const { return _request; }

    QString title() const { return _playlist.title; }
    QString description() const;
    QString coverUrl() const { return _playlist.coverUrl; }
    QString countText() const;

    // Each returns whether the sheet closed with it.
    Q_INVOKABLE bool playAll();
    Q_INVOKABLE bool addAllToQueue();
    Q_INVOKABLE bool addAllToAlbum();
    Q_INVOKABLE bool addSongToQueue(int row);
    Q_INVOKABLE bool addSongToAlbum(int row);
    // A tap on a row outside its icons: the row does not play its song.
    Q_INVOKABLE bool tapRow(int row);
    // The close button.
    Q_INVOKABLE void close();

private:
    // Appends the songs that are not queued yet; the toast is the same when
    // none was new.
    void _queue(const QList<Song> &songs);
    void _toAlbum(QList<Song> songs);
    bool _closing(bool closes);

    MoodPlaylist _playlist;
    QList<Song> _songs;
    PlaylistActionSet _set;
    PlaybackNotifier &_playback;
    AppNotifier &_toast;
    QPointer<AddToAlbumFlow> _albumFlow;
    QPointer<OverlayRequest> _request;
};
