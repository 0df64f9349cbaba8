/*
 * Toggles the background mode and turns any exception from the toggle into a logged warning, so
 * callers need no handler.
 */
#include "pages/switch_background_mode.h"

#include "services/window/background_mode_service.h"
#include "utils/async.h"
#include "utils/log.h"

using namespace Qt::StringLiterals;

void switchBackgroundMode(BackgroundModeService &mode)
{
    try {
        mode.toggle();
    } catch (...) {
        qCWarning(lcUi).noquote() << u"배경화면 모드 전환 실패 (무시): "_s + describeCurrentException();
    }
}
