#include "providers/notification_notifier.h"

#include "utils/log.h"

QCoro::Task<> NotificationNotifier::fetchUnreadCount()
{
    qCDebug(lcPush) << "[Notification] 알림 목록 없음: 읽지 않은 수 갱신 생략";
    co_return;
}
