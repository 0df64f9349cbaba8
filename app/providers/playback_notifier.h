#pragma once

#include <QCoroTask>
#include <QObject>

// The playback state's entry for signing out. Nothing plays in this build
// yet, so stopping has nothing to do; the playback engine takes its place.
class PlaybackNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QCoro::Task<> stopPlayback();

    // The playing flag. Until the engine plays, only tests set it (setPlaying)
    // and a pause clears it.
    bool isPlaying() const { return _isPlaying; }
    void setPlaying(bool playing);
    QCoro::Task<> pause();

Q_SIGNALS:
    void playingChanged(bool playing);

private:
    bool _isPlaying = false;
};
