#pragma once

// Facilities whose Linux implementation comes with the feature that uses
// them. Each does nothing and says so once in the log.
#include "platform/audio_player.h"
#include "platform/connectivity.h"
#include "platform/local_notifications.h"
#include "platform/media_session.h"
#include "platform/push_messaging.h"
#include "platform/video_player.h"
#include "platform/wake_lock.h"

class StandInMediaSession : public MediaSession {
public:
    QCoro::Task<> initialize(MediaSessionConfig config, MediaSessionHandler *handler) override;
};

class StandInAudioPlayer : public AudioPlayer {
    Q_OBJECT
public:
    StandInAudioPlayer();
};

class StandInLocalNotifications : public LocalNotifications {
    Q_OBJECT
public:
    QCoro::Task<> initialize() override;
    QCoro::Task<> show(int id, QString title, QString body, QString payload) override;
};

class StandInConnectivity : public Connectivity {
    Q_OBJECT
public:
    // Reachable, kind unknown: online and not Wi-Fi.
    QList<ConnectionKind> currentKinds() const override { return {ConnectionKind::ethernet}; }
};

class StandInWakeLock : public WakeLock {
public:
    void enable() override;
    void disable() override;
    bool isEnabled() const override { return _enabled; }

private:
    bool _enabled = false;
};

class StandInVideoPlayer : public VideoPlayer {
public:
    bool isAvailable() const override { return false; }
};

class StandInPushMessaging : public PushMessaging {
    Q_OBJECT
public:
    QCoro::Task<bool> requestPermission() override;
    QCoro::Task<std::optional<QString>> token() override;
};
