#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>

class OverlayController;
class PlaybackNotifier;
class ScreenDialogs;

// Starts the player's stop without waiting for it, before a sign-out or an
// account deletion: a player that cannot be reached, or fails to start
// stopping, is logged with failureLog and ignored, so what comes next goes on.
void stopPlaybackWithoutWaiting(const std::function<PlaybackNotifier *()> &playback, const QString &failureLog);

// What a sign-out or an account deletion asks first.
struct LeaveQuestion {
    QString title;
    QString message;
    QString confirmLabel;
    // Logged, with the reason, when the player cannot start stopping.
    QString stopFailureLog;
};

// The step before leaving the account: asks the question (its dialog kept
// by the screen's dialogs, which are written to only before the wait) and,
// on a yes, starts the player's stop without waiting. True for a yes; a
// dismissed dialog is a no, as is an overlay that is gone.
QCoro::Task<bool> confirmThenStopPlayback(QPointer<OverlayController> overlay, ScreenDialogs &dialogs,
                                          LeaveQuestion question, std::function<PlaybackNotifier *()> playback);
