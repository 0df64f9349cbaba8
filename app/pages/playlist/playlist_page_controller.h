#pragma once

#include "pages/app_container.h"
#include "providers/playback_notifier.h"
#include "pages/playback_controls.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AddToAlbumFlow;
class AlbumNotifier;
class AppNotifier;
class AppRouter;
class OverlayController;
class PlaybackStateModel;

// The queue screen's logic: the summary line over the engine's queue, a row
// tap that plays that row, and a swipe that removes that row by its
// position (a song queued twice is two rows, and only the swiped one goes).
// The rows themselves are the playback state's queue model; the current
// row's play-or-pause button is the shared togglePlay.
class PlaylistPageController : public PlaybackControls {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    Q_PROPERTY(PlaybackStateModel *playback READ playback NOTIFY attached)
    // The current song's place in the queue counted from 1; 0 for an empty
    // queue.
    Q_PROPERTY(int position READ position NOTIFY summaryChanged)
    Q_PROPERTY(int queueLength READ queueLength NOTIFY summaryChanged)
    // "5 / 12곡".
    Q_PROPERTY(QString positionText READ positionText NOTIFY summaryChanged)
    // position / queueLength; 0 for an empty queue.
    Q_PROPERTY(double progressValue READ progressValue NOTIFY summaryChanged)

public:
    // For QML: everything comes from the container once it is set.
    explicit PlaylistPageController(QObject *parent = nullptr);
    PlaylistPageController(PlaybackNotifier &playback, AlbumNotifier &albums, AppNotifier &toast,
                           OverlayController &overlay, AppRouter *router, QObject *parent = nullptr);
    ~PlaylistPageController() override;

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);

    PlaybackStateModel *playback() const { return _playback ? _playback->stateModel() : nullptr; }
    int position() const;
    int queueLength() const;
    QString positionText() const;
    double progressValue() const;

    // Plays the row's song, the current row's included.
    Q_INVOKABLE void playRow(int row);
    // Removes the row at that position, clears every snack bar and shows
    // "{title} 제거됨" for two seconds.
    Q_INVOKABLE void removeRow(int row);
    // The row's "내 앨범에 추가": that one song goes to an album through the
    // album picker.
    Q_INVOKABLE void addRowToAlbum(int row);
    // Back to the player, or to "/" when there is nothing to go back to.
    Q_INVOKABLE void goBack();

Q_SIGNALS:
    void attached();
    void summaryChanged();

private:
    void _attach(PlaybackNotifier &playback, AlbumNotifier &albums, AppNotifier &toast, OverlayController &overlay,
                 AppRouter *router);

    QPointer<AppContainer> _container;
    QPointer<OverlayController> _overlay;
    QPointer<AppRouter> _router;
    QPointer<AddToAlbumFlow> _albumFlow;
};
