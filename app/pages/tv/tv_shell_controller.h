#pragma once

#include "models/mood_playlist.h"
#include "pages/app_container.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class AppRouter;
class ContentNotifier;
class PlaybackNotifier;

// The TV home route's logic: a lumolist picked on the TV home starts playing
// and opens the TV player over its background picture. The detail is asked
// for without holding the screen; a list whose detail has no songs, or none
// at all, still opens the player, with the queue left as it was.
class TvShellController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)

public:
    static constexpr auto playerLocation = "/tv/player";

    // For QML: everything comes from the container once it is set.
    explicit TvShellController(QObject *parent = nullptr);
    TvShellController(ContentNotifier &content, PlaybackNotifier &playback, AppRouter &router,
                      QObject *parent = nullptr);

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);

    // The picked lumolist; its background picture, when it has one, goes
    // to the player.
    Q_INVOKABLE void playPlaylist(const MoodPlaylist &playlist);

Q_SIGNALS:
    void attached();

private:
    QCoro::Task<> _play(QString playlistId, QString title, QVariant backgroundUrl);

    QPointer<AppContainer> _container;
    QPointer<ContentNotifier> _content;
    QPointer<PlaybackNotifier> _playback;
    QPointer<AppRouter> _router;
};
