#pragma once

#include "platform/media_session.h"

#include <QDBusConnection>

#include <memory>

// The desktop's now-playing controls (panel applets, media keys, lock screen)
// through MPRIS on the session bus: the player object with its two
// interfaces, under the name org.mpris.MediaPlayer2.lumomusic. initialize()
// throws when there is no bus or another process holds the name.
class MprisMediaSession : public MediaSession {
public:
    explicit MprisMediaSession(QDBusConnection bus = QDBusConnection::sessionBus());
    ~MprisMediaSession() override;

    QCoro::Task<> initialize(MediaSessionConfig config, MediaSessionHandler *handler) override;

private:
    void withdraw();

    QDBusConnection _bus;
    // The object on the bus; the adaptors are its children.
    std::unique_ptr<QObject> _player;
    bool _ownsName = false;
};
