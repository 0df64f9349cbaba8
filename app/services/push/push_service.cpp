#include "services/push/push_service.h"

#include "utils/log.h"

PushService::PushService(DeviceApi &deviceApi, LocalNotifications *notifications, QObject *parent)
    : QObject(parent)
    , _deviceApi(deviceApi)
    , _notifications(notifications)
{
}

QCoro::Task<> PushService::initialize()
{
    qCInfo(lcPush) << "[PushService] 푸시 알림은 아직 지원되지 않습니다: 초기화 생략";
    co_return;
}

QCoro::Task<> PushService::cleanup()
{
    qCInfo(lcPush) << "[PushService] 푸시 알림은 아직 지원되지 않습니다: 정리 생략";
    co_return;
}
