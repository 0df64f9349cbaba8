#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class PlaybackNotifier;

// The transport buttons that the player screen and the mini player share.
// The engine's controls are coroutines; a view does not wait for them, so
// each one is started here and a failure ends in the log under the view's
// tag. The engine is the subclass's to set.
class PlaybackControls : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

public:
    ~PlaybackControls() override;

    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void nextSong();
    Q_INVOKABLE void prevSong();

protected:
    // logTag names the view in the log lines: "[MiniPlayer]".
    explicit PlaybackControls(QString logTag, QObject *parent = nullptr);

    QPointer<PlaybackNotifier> _playback;

private:
    QString _logTag;
};
