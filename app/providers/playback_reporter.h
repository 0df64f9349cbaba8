#pragma once

#include "config/timings.h"
#include "models/playback_models.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class Clock;
class DeviceApi;
class Outstanding;
class MusicService;
class Timer;
class TokenManager;

// What the playback engine tells the server: the device heartbeat while a
// playback that the user started runs, a play log per song event and an
// error log per failure. The engine decides when; this class only sends, and
// every send is fire-and-forget: nothing here blocks playback or reaches a
// screen. Error logs that could not be posted wait in memory (at most 50)
// for the next successful post.
class PlaybackReporter : public QObject {
    Q_OBJECT
public:
    PlaybackReporter(MusicService &music, DeviceApi &deviceApi, TokenManager &tokens, Clock &clock,
                     const Timings &timings, QObject *parent = nullptr);
    ~PlaybackReporter() override;

    // Cancels any earlier timer, sends playing=true at once (without waiting),
    // then one playing=true every timings.serverHeartbeatInterval.
    void startServerHeartbeat();
    // Cancels and forgets the timer, then sends one playing=false, also when
    // no timer ran.
    void stopServerHeartbeat();
    // Cancels the timer without a last heartbeat (quitting, disposal).
    void cancelServerHeartbeat();
    bool isServerHeartbeatRunning() const;

    // The answer is not looked at.
    void sendPlayLog(const QString &action, int playedSeconds, const QString &songId);
    // The message is cut to its first 200 UTF-16 units. A post that fails
    // queues the log (unless 50 wait already); one that succeeds flushes the
    // queue.
    void sendErrorLog(const QString &type, const QString &message, int retryCount, const QString &songId,
                      int playedSeconds);
    // Posts the waiting error logs one after the other, in order; one that
    // fails again is dropped. Works on a copy, so two flushes may overlap
    // without sending an entry twice.
    QCoro::Task<> flushErrorLogQueue();
    QList<PlayLogRequest> errorLogQueue() const { return _errorLogQueue; }
    // Completes when every heartbeat, play log and error log sent so far has
    // its answer, or after timings.signOutReportsWait on the clock; true
    // when all have.
    QCoro::Task<bool> whenSent();

    static constexpr int maxQueuedErrorLogs = 50;
    static constexpr int maxErrorMessageLength = 200;

private:
    // Sends without waiting, counted until it has its answer.
    void _send(QCoro::Task<> report, const QString &failureLog);
    QCoro::Task<> _sendHeartbeat(bool isPlaying);
    QCoro::Task<> _postErrorLog(PlayLogRequest request);

    MusicService &_music;
    DeviceApi &_deviceApi;
    TokenManager &_tokens;
    Clock &_clock;
    const Timings _timings;
    std::unique_ptr<Timer> _serverHeartbeatTimer;
    const std::shared_ptr<Outstanding> _underWay;
    QList<PlayLogRequest> _errorLogQueue; // oldest first
};
