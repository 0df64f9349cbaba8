#pragma once

#include <QString>

#include <functional>

class PlaybackNotifier;

// Starts the player's stop without waiting for it, before a sign-out or an
// account deletion: a player that cannot be reached, or fails to start
// stopping, is logged with failureLog and ignored, so what comes next goes on.
void stopPlaybackWithoutWaiting(const std::function<PlaybackNotifier *()> &playback, const QString &failureLog);
