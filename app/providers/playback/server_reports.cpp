/*
 * Passes the engine's reports on to the reporter, adding the current song and its played seconds
 * from the state. The state and the sign-in flag are references, so each call goes by their values
 * at that moment.
 */
#include "providers/playback/server_reports.h"

#include "providers/playback_reporter.h"
#include "utils/async.h"
#include "utils/log.h"

using namespace Qt::StringLiterals;

ServerReports::ServerReports(const PlaybackState &state, const bool &signedIn,
                             std::unique_ptr<PlaybackReporter> reporter)
    : _state(state)
    , _signedIn(signedIn)
    , _reporter(std::move(reporter))
{
}

// Defined here because destroying the unique_ptr needs the full PlaybackReporter, which the header
// only forward-declares.
ServerReports::~ServerReports() = default;

void ServerReports::startHeartbeat()
{
    if (_signedIn)
        _reporter->startServerHeartbeat();
}

void ServerReports::stopHeartbeat()
{
    // Signing out cancels the heartbeat itself, and none starts while
    // signed out.
    if (_signedIn)
        _reporter->stopServerHeartbeat();
}

void ServerReports::cancelHeartbeat()
{
    // Not tied to the sign-in flag, so a running heartbeat can be ended even after the flag has
    // been cleared.
    _reporter->cancelServerHeartbeat();
}

void ServerReports::sendPlayLog(const QString &action)
{
    if (!_signedIn)
        return;
    if (const auto song = _state.currentSong())
        _reporter->sendPlayLog(action, _state.playedSeconds, song->id);
}

void ServerReports::sendErrorLog(const QString &type, const QString &message, int retryCount,
                                 std::optional<QString> songId)
{
    if (!_signedIn)
        return;
    // With no current song the id becomes an empty string and the report still goes out, whereas
    // sendPlayLog() sends nothing then.
    if (!songId) {
        const auto song = _state.currentSong();
        songId = song ? song->id : QString();
    }
    _reporter->sendErrorLog(type, message, retryCount, *songId, _state.playedSeconds);
}

void ServerReports::flushErrorLogQueueWithoutWaiting()
{
    if (!_signedIn)
        return;
    fireAndLog(lcPlayback, _reporter->flushErrorLogQueue(), u"[Playback] 에러 로그 재전송 실패 (무시): "_s);
}

bool ServerReports::isHeartbeatRunning() const
{
    return _reporter->isServerHeartbeatRunning();
}

QCoro::Task<> ServerReports::whenSent()
{
    if (!co_await _reporter->whenSent())
        qCInfo(lcPlayback) << "[Playback] 마지막 보고의 응답을 기다리지 않고 로그아웃합니다";
}
