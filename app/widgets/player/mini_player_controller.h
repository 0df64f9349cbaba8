#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class PlaybackNotifier;

// The buttons of the compact player bar. The engine's controls are
// coroutines; the bar does not wait for them, so each one is started here
// and a failure ends in the log.
class MiniPlayerController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PlaybackNotifier *playback READ playback WRITE setPlayback NOTIFY playbackChanged)

public:
    explicit MiniPlayerController(QObject *parent = nullptr);
    ~MiniPlayerController() override;

    PlaybackNotifier *playback() const { return _playback; }
    void setPlayback(PlaybackNotifier *playback);

    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void nextSong();
    Q_INVOKABLE void prevSong();

Q_SIGNALS:
    void playbackChanged();

private:
    QPointer<PlaybackNotifier> _playback;
};
