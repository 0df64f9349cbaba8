#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>

struct MediaSessionConfig {
    QString androidNotificationChannelId;
    QString androidNotificationChannelName;
    QString notificationIcon = QStringLiteral("mipmap/ic_launcher");
    std::chrono::seconds fastForwardInterval{10};
    std::chrono::seconds rewindInterval{10};
};

// What the system's now-playing controls talk to. The playback side
// implements it; the media-session service publishes it.
class MediaSessionHandler : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

// The system's now-playing controls. initialize() attaches the handler to the
// system and throws when that is not possible; the handler then still works,
// only unseen by the system.
class MediaSession {
public:
    virtual ~MediaSession() = default;
    virtual QCoro::Task<> initialize(MediaSessionConfig config, MediaSessionHandler *handler) = 0;
};
