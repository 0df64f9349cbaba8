#pragma once

#include <QObject>

// The gapless audio player. Its full contract comes with the playback engine.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};
