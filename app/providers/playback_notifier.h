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
};
