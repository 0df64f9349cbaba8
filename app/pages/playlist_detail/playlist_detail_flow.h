#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

class AddToAlbumFlow;
class AlbumNotifier;
class AppContainer;
class AppNotifier;
class AppRouter;
class ContentNotifier;
class OverlayController;
class PlaybackNotifier;
class PlaylistSheetActions;

// Which actions a screen hands the lumolist sheet: the home and theme screens
// play a lumolist in place of the queue, the mood recommendations append it.
enum class PlaylistActionSet { Standard, MoodRecommendations };

// "Open a lumolist" for one screen: the detail (from the content state's
// five-minute cache or the server), then the lumolist sheet with the screen's
// actions. The screen owns its flow as a child object, so a flow that outlives
// its wait because the screen went away finds itself gone and stops.
class PlaylistDetailFlow : public QObject {
    Q_OBJECT

public:
    PlaylistDetailFlow(AppContainer &container, PlaylistActionSet actions, QObject *parent = nullptr);
    PlaylistDetailFlow(ContentNotifier &content, PlaybackNotifier &playback, AppNotifier &toast,
                       AlbumNotifier *albums, OverlayController &overlay, AppRouter *router,
                       PlaylistActionSet actions, QObject *parent = nullptr);
    // Without album state: the sheets' album pickers offer no album.
    PlaylistDetailFlow(ContentNotifier &content, PlaybackNotifier &playback, AppNotifier &toast,
                       OverlayController &overlay, AppRouter *router, PlaylistActionSet actions,
                       QObject *parent = nullptr);
    ~PlaylistDetailFlow() override;

    PlaylistActionSet actionSet() const { return _actions; }

    // Nothing is shown while the detail loads; a failed detail opens no sheet
    // (the content state holds its error). Completes once the sheet is open
    // (or when none opens); a second call opens a second sheet. Never throws.
    QCoro::Task<> open(QString playlistId);

    // The actions of the sheets this flow has open, the last opened last.
    QList<PlaylistSheetActions *> openSheets() const;

private:
    ContentNotifier &_content;
    PlaybackNotifier &_playback;
    AppNotifier &_toast;
    OverlayController &_overlay;
    QPointer<AppRouter> _router;
    PlaylistActionSet _actions;
    AddToAlbumFlow *_albumFlow;
};
