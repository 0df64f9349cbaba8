/*
 * Sends heartbeats, play logs and error logs to the server as coroutines that callers do not wait
 * for. The public send methods build a task and hand it to _send, which counts it in _underWay and
 * logs its failure; whenSent waits on that same count. Error logs take a longer path: a failed
 * post goes into _errorLogQueue, and the next successful one empties it. Coroutines that touch
 * members after a wait check a QPointer first, because the reporter may be destroyed while they
 * are suspended.
 */
#include "providers/playback_reporter.h"

#include "services/auth/device_api.h"
#include "services/auth/token_manager.h"
#include "services/music/music_service.h"
#include "utils/async.h"
#include "utils/clock.h"
#include "utils/log.h"

#include <QPointer>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString heartbeatFailure = u"[PlaybackNotifier] 서버 heartbeat 실패 (무시): "_s;

// createPlayLog never throws; fireAndLog still wants a task without a value.
QCoro::Task<> ignoreAnswer(QCoro::Task<std::optional<PlayLogResponse>> post)
{
    // The task is a by-value parameter, so it lives in this coroutine's frame until the answer
    // comes; the optional result is then discarded.
    co_await std::move(post);
}

} // namespace

PlaybackReporter::PlaybackReporter(MusicService &music, DeviceApi &deviceApi, TokenManager &tokens, Clock &clock,
                                   const Timings &timings, QObject *parent)
    : QObject(parent)
    , _music(music)
    , _deviceApi(deviceApi)
    , _tokens(tokens)
    , _clock(clock)
    , _timings(timings)
    , _underWay(std::make_shared<Outstanding>())
{
}

PlaybackReporter::~PlaybackReporter() = default;

void PlaybackReporter::startServerHeartbeat()
{
    // A second start replaces the running timer, so two timers do not send side by side.
    cancelServerHeartbeat();
    // Sent by hand because the timer's first timeout comes only after a full interval.
    _send(_sendHeartbeat(true), heartbeatFailure);
    _serverHeartbeatTimer = _clock.createTimer(Clock::Repeat::repeating);
    connect(_serverHeartbeatTimer.get(), &Timer::timeout, this,
            [this] { _send(_sendHeartbeat(true), heartbeatFailure); });
    _serverHeartbeatTimer->start(_timings.serverHeartbeatInterval);
}

void PlaybackReporter::stopServerHeartbeat()
{
    cancelServerHeartbeat();
    _send(_sendHeartbeat(false), heartbeatFailure);
}

void PlaybackReporter::cancelServerHeartbeat()
{
    // Destroying the timer also ends its connection. A heartbeat already under way is not recalled
    // and still counts in whenSent.
    _serverHeartbeatTimer.reset();
}

bool PlaybackReporter::isServerHeartbeatRunning() const
{
    return _serverHeartbeatTimer && _serverHeartbeatTimer->isActive();
}

void PlaybackReporter::_send(QCoro::Task<> report, const QString &failureLog)
{
    fireAndLog(lcPlayback, counted(std::move(report), _underWay), failureLog);
}

QCoro::Task<bool> PlaybackReporter::whenSent()
{
    // The one-shot timer bounds the wait. Only tasks started through _send are counted, so a flush
    // that a caller starts directly is not, while one run inside _postErrorLog is.
    return whenSettled(_underWay, _clock.createTimer(Clock::Repeat::once), _timings.signOutReportsWait);
}

QCoro::Task<> PlaybackReporter::_sendHeartbeat(bool isPlaying)
{
    QPointer<PlaybackReporter> self(this);
    try {
        const std::optional<QString> deviceId = co_await _tokens.getDeviceId();
        // A device that never registered has nothing to report under.
        if (!self || !deviceId || deviceId->isEmpty())
            co_return;
        co_await _deviceApi.sendHeartbeat(*deviceId, isPlaying);
    } catch (...) {
        // Reached possibly after the reporter is gone, so it uses only file-level names and no
        // members.
        qCWarning(lcPlayback).noquote() << heartbeatFailure + describeCurrentException();
    }
}

void PlaybackReporter::sendPlayLog(const QString &action, int playedSeconds, const QString &songId)
{
    const PlayLogRequest request = PlayLogRequest::withCurrentContext(action, playedSeconds, songId, _clock.now());
    _send(ignoreAnswer(_music.createPlayLog(request)), u"[PlaybackNotifier] 재생 로그 전송 실패 (무시): "_s);
}

void PlaybackReporter::sendErrorLog(const QString &type, const QString &message, int retryCount,
                                    const QString &songId, int playedSeconds)
{
    // The clock is read once, here. A log that has to queue is posted again as this same request,
    // not stamped anew.
    PlayLogRequest request = PlayLogRequest::withCurrentContext(u"error"_s, playedSeconds, songId, _clock.now());
    request.playContext.insert(u"error_type"_s, type);
    request.playContext.insert(u"error_message"_s, message.left(maxErrorMessageLength));
    request.playContext.insert(u"retry_count"_s, retryCount);
    _send(_postErrorLog(std::move(request)), u"[PlaybackNotifier] 에러 로그 전송 실패 (무시): "_s);
}

QCoro::Task<> PlaybackReporter::_postErrorLog(PlayLogRequest request)
{
    QPointer<PlaybackReporter> self(this);
    // An empty optional is how a failed post shows itself; there is no exception to catch.
    const std::optional<PlayLogResponse> answer = co_await _music.createPlayLog(request);
    if (!self)
        co_return;
    if (answer) {
        // The server answers again: what waited can go now.
        co_await flushErrorLogQueue();
        co_return;
    }
    // With 50 logs waiting the new one is dropped and the older ones stay.
    if (_errorLogQueue.size() >= maxQueuedErrorLogs) {
        qCDebug(lcPlayback) << "[PlaybackNotifier] 에러 로그 대기열이 가득 차 버림";
        co_return;
    }
    _errorLogQueue.append(request);
}

QCoro::Task<> PlaybackReporter::flushErrorLogQueue()
{
    if (_errorLogQueue.isEmpty())
        co_return;
    QPointer<PlaybackReporter> self(this);
    // Taken out before the first wait: a flush that starts meanwhile finds
    // the queue empty, and logs failing meanwhile wait for the next flush.
    const QList<PlayLogRequest> pending = std::exchange(_errorLogQueue, {});
    // Posts through the service and not through _postErrorLog, so a repeated failure neither
    // queues the entry again nor starts another flush. The list is local to the coroutine and
    // outlives the reporter, but _music is a member and needs the check after each wait.
    for (const PlayLogRequest &request : pending) {
        // A failure is already logged by the service; the entry had its
        // second chance and is dropped.
        co_await _music.createPlayLog(request);
        if (!self)
            co_return;
    }
}
