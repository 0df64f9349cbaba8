#pragma once

#include "pages/playback_controls.h"

#include <QtQml/qqmlregistration.h>

// The buttons of the compact player bar: the shared transport controls on
// the engine it is given.
class MiniPlayerController : public PlaybackControls {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PlaybackNotifier *playback READ playback WRITE setPlayback NOTIFY playbackChanged)

public:
    explicit MiniPlayerController(QObject *parent = nullptr);
    ~MiniPlayerController() override;

    PlaybackNotifier *playback() const { return _playback; }
    void setPlayback(PlaybackNotifier *playback);

Q_SIGNALS:
    void playbackChanged();
};
