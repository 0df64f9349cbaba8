#include "pages/stop_playback.h"

#include "providers/playback_notifier.h"
#include "utils/async.h"
#include "utils/log.h"

void stopPlaybackWithoutWaiting(const std::function<PlaybackNotifier *()> &playback, const QString &failureLog)
{
    try {
        PlaybackNotifier *notifier = playback ? playback() : nullptr;
        if (notifier)
            fireAndLog(lcPlayback, notifier->stopPlayback(), failureLog);
    } catch (...) {
        qCWarning(lcPlayback).noquote() << failureLog + describeCurrentException();
    }
}
