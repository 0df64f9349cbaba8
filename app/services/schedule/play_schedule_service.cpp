#include "services/schedule/play_schedule_service.h"

#include "utils/log.h"

using namespace Qt::StringLiterals;

QCoro::Task<> PlayScheduleService::updateSchedule(bool continuousPlay, int endMinutes, int startMinutes)
{
    co_await cancelAll();
    qCDebug(lcSettings).noquote() << u"[PlaySchedule] 알람 스케줄러 없음, 예약 생략: start=%1 end=%2 continuous=%3"_s
                                         .arg(startMinutes)
                                         .arg(endMinutes)
                                         .arg(continuousPlay ? u"true"_s : u"false"_s);
}

QCoro::Task<> PlayScheduleService::cancelAll()
{
    qCDebug(lcSettings).noquote() << u"[PlaySchedule] 모든 스케줄 알람 취소"_s;
    co_return;
}
