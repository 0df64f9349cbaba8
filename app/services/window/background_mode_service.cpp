#include "services/window/background_mode_service.h"

#include "utils/log.h"

BackgroundModeService &BackgroundModeService::instance()
{
    static BackgroundModeService service;
    return service;
}

QCoro::Task<> BackgroundModeService::initialize()
{
    qCDebug(lcStartup) << "[BackgroundMode] 아직 없는 기능: 초기화만 건너뜀";
    co_return;
}
