#pragma once

#include "models/playback_models.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class PlaybackReporter;

// The engine's word to the server about what plays: the heartbeat, the play
// logs and the error logs, about the current song at its played seconds.
// Nothing is sent while signed out: the tokens are gone, and a refusal
// without a refresh token ends a session.
class ServerReports {
public:
    // The state and the sign-in are the engine's, read at every report.
    ServerReports(const PlaybackState &state, const bool &signedIn, std::unique_ptr<PlaybackReporter> reporter);
    ~ServerReports();

    void startHeartbeat();
    // Signed out the heartbeat ends without a last word.
    void stopHeartbeat();
    // Ends the heartbeat without a last word (quitting, signing out).
    void cancelHeartbeat();
    void sendPlayLog(const QString &action);
    // Without a song id the report is about the current song.
    void sendErrorLog(const QString &type, const QString &message, int retryCount = 0,
                      std::optional<QString> songId = std::nullopt);
    void flushErrorLogQueueWithoutWaiting();
    bool isHeartbeatRunning() const;
    // Completes when what was sent has its answers, or after a short bound.
    QCoro::Task<> whenSent();

private:
    const PlaybackState &_state;
    const bool &_signedIn;
    const std::unique_ptr<PlaybackReporter> _reporter;
};
