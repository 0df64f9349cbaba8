#pragma once

#include "platform/media_session.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

// Connects the playback engine to the system's now-playing controls. The
// engine tells it the current song and the playing flag, and sets the six
// callbacks through which the system's commands reach the engine. It holds no
// playback logic: whether a play command while playing matters is the
// engine's decision, made inside its callback.
class LumoAudioHandler : public MediaSessionHandler {
    Q_OBJECT
public:
    using MediaSessionHandler::MediaSessionHandler;

    // Set by the engine; a command whose callback is empty does nothing.
    std::function<void()> onPlay;
    std::function<void()> onPause;
    std::function<void()> onSkipToNext;
    std::function<void()> onSkipToPrevious;
    std::function<void(qint64 positionMs)> onSeek;
    std::function<void()> onDismiss;

    void updatePlaybackState(bool playing, qint64 positionMs = 0);
    // The item's id is the title: the system only needs it to tell items
    // apart, and the song id is not shown anywhere.
    void setCurrentMedia(const QString &coverUrl, const QString &artist, std::optional<qint64> durationMs,
                         const QString &title);

    void play() override;
    void pause() override;
    void skipToNext() override;
    void skipToPrevious() override;
    void seek(qint64 positionMs) override;
    QCoro::Task<> onTaskRemoved() override;
    QCoro::Task<> stop() override;
};
