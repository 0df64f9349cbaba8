/*
 * Answers push messaging calls with nothing behind them: permission is refused, the token is
 * empty, and only the permission request leaves a debug line.
 */
#include "plugins/stand_in_plugins.h"

#include "utils/log.h"

namespace {
void notBuiltYet(const char *facility)
{
    qCDebug(lcPlatform).noquote() << QStringLiteral("[Platform] 아직 없는 기능 (무시): ") + QString::fromUtf8(facility);
}
} // namespace

QCoro::Task<bool> StandInPushMessaging::requestPermission()
{
    notBuiltYet("푸시 메시지");
    co_return false;
}

QCoro::Task<std::optional<QString>> StandInPushMessaging::token()
{
    co_return std::nullopt;
}
