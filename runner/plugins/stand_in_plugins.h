#pragma once

// Facilities whose Linux implementation comes with the feature that uses
// them. Each does nothing and says so once in the log.
#include "platform/audio_player.h"
#include "platform/push_messaging.h"
#include "platform/video_player.h"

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
