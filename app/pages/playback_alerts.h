#pragma once

#include "models/user.h"

#include <QString>

#include <functional>
#include <optional>

class OverlayController;
class OverlayRequest;
class PlaybackNotifier;

// The playback engine's two alerts, shown alike by the desktop player, the
// TV layout and the TV player. Each opens through the overlay and answers
// the dialog's own request (null when it did not open). A button first
// closes its dialog; "다시 확인" then asks the engine again, "앱 종료" and
// "앱 종료하기" run `quit`. `tag` begins the failure log lines. Unless
// `backCloses`, the back key leaves the alert open.
OverlayRequest *openSubscriptionAlert(OverlayController &overlay, PlaybackNotifier *playback,
                                      const std::optional<User> &user, std::function<void()> quit,
                                      const QString &tag, bool backCloses = true);
OverlayRequest *openNetworkAlert(OverlayController &overlay, std::function<void()> quit, const QString &tag,
                                 bool backCloses = true);
