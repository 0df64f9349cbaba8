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

// Accepts every call and plays nothing: it stays idle with no children.
class StandInAudioPlayer : public AudioPlayer {
    Q_OBJECT
public:
    StandInAudioPlayer();
    QCoro::Task<> setSources(QList<QUrl> children, int initialIndex, qint64 initialPositionMs) override;
    void addSource(const QUrl &) override {}
    void insertSource(int, const QUrl &) override {}
    void removeSource(int) override {}
    QCoro::Task<> clear() override;
    QList<QUrl> sources() const override { return {}; }
    void play() override {}
    void pause() override {}
    QCoro::Task<> stop() override;
    void seek(qint64, std::optional<int>) override {}
    qint64 positionMs() const override { return 0; }
    std::optional<qint64> durationMs() const override { return std::nullopt; }
    ProcessingState processingState() const override { return ProcessingState::idle; }
    std::optional<int> currentIndex() const override { return std::nullopt; }
    bool playing() const override { return false; }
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
