/*
 * Starts stopping playback without waiting for the result, either at once or after the user agrees
 * in a dialog.
 */
#include "pages/stop_playback.h"

#include "providers/playback_notifier.h"
#include "utils/async.h"
#include "utils/log.h"
#include "overlay/overlay_controller.h"
#include "overlay/screen_dialogs.h"

void stopPlaybackWithoutWaiting(const std::function<PlaybackNotifier *()> &playback, const QString &failureLog)
{
    // The guard spans both the lookup and the start of the stop, so an exception from either ends
    // as a warning in the log.
    try {
        PlaybackNotifier *notifier = playback ? playback() : nullptr;
        if (notifier)
            fireAndLog(lcPlayback, notifier->stopPlayback(), failureLog);
    } catch (...) {
        qCWarning(lcPlayback).noquote() << failureLog + describeCurrentException();
    }
}

QCoro::Task<bool> confirmThenStopPlayback(QPointer<OverlayController> overlay, ScreenDialogs &dialogs,
                                          LeaveQuestion question, std::function<PlaybackNotifier *()> playback)
{
    if (!overlay)
        co_return false;
    QCoro::Task<std::optional<bool>> asked = overlay->confirm(question.title, question.message, question.confirmLabel);
    // Presented before the task first waits: the top request is this one.
    dialogs.keep(overlay->topRequest());
    const std::optional<bool> answer = co_await std::move(asked);
    // An empty answer differs from true just as false does, so only an explicit yes goes on.
    if (answer != true)
        co_return false;
    stopPlaybackWithoutWaiting(playback, question.stopFailureLog);
    // This reports the user's consent, not whether the stop succeeded.
    co_return true;
}
