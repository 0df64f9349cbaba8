#pragma once

#include <QCoroTask>
#include <QObject>

// The system's audio session: configured once for music playback.
class AudioSession : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QCoro::Task<> configureForMusic() = 0;

Q_SIGNALS:
    // The default output went away (headphones pulled).
    void becomingNoisy();
};
