/*
 * Turns start and end times, given as minutes after midnight, into alarms on the scheduler.
 * updateSchedule() first stops both fixed ids, then each schedule call works out its moment with
 * _nextOccurrence() and hands a filled-in alarm to _set(), which only logs when there is no
 * scheduler.
 */
#include "services/schedule/play_schedule_service.h"

#include "platform/alarm_scheduler.h"
#include "utils/clock.h"
#include "utils/log.h"

using namespace Qt::StringLiterals;

namespace {

AlarmSettings alarmAt(int id, const QDateTime &at, const QString &body)
{
    return AlarmSettings{
        .id = id,
        .dateTime = at,
        .assetAudioPath = u"assets/audio/silent.mp3"_s,
        .loop = false,
        .vibrate = false,
        .volume = 0.0,
        .fadeDuration = std::chrono::milliseconds(0),
        .enforceVolume = false,
        .warningNotificationOnKill = false,
        .fullScreenIntent = false,
        .notificationTitle = u"루모뮤직"_s,
        .notificationBody = body,
    };
}

QString forLog(const QDateTime &at)
{
    return at.toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

} // namespace

// Relies on _ownClock being declared before _clock, since members are initialised in declaration
// order.
PlayScheduleService::PlayScheduleService()
    : _ownClock(std::make_unique<SystemClock>())
    , _clock(_ownClock.get())
{
}

PlayScheduleService::PlayScheduleService(AlarmScheduler &scheduler, Clock &clock)
    : _scheduler(&scheduler)
    , _clock(&clock)
{
}

// Defined here because destroying the owned clock needs the full Clock type, which the header only
// declares.
PlayScheduleService::~PlayScheduleService() = default;

// The end comes before the start in the parameters; swapped arguments would still compile.
QCoro::Task<> PlayScheduleService::updateSchedule(bool continuousPlay, int endMinutes, int startMinutes)
{
    co_await cancelAll();
    co_await schedulePlayStart(startMinutes);
    if (!continuousPlay)
        co_await schedulePlayStop(endMinutes);
}

QCoro::Task<> PlayScheduleService::schedulePlayStart(int minutes)
{
    const QDateTime at = _nextOccurrence(minutes);
    qCInfo(lcSettings).noquote() << u"[PlaySchedule] 재생 시작 알람 예약: "_s + forLog(at);
    co_await _set(alarmAt(startAlarmId, at, u"매장 음악 재생을 시작합니다"_s));
}

QCoro::Task<> PlayScheduleService::schedulePlayStop(int minutes)
{
    const QDateTime at = _nextOccurrence(minutes);
    qCInfo(lcSettings).noquote() << u"[PlaySchedule] 재생 종료 알람 예약: "_s + forLog(at);
    co_await _set(alarmAt(stopAlarmId, at, u"매장 음악 재생을 종료합니다"_s));
}

QCoro::Task<> PlayScheduleService::cancelAll()
{
    qCInfo(lcSettings).noquote() << u"[PlaySchedule] 모든 스케줄 알람 취소"_s;
    if (!_scheduler)
        co_return;
    co_await _scheduler->stop(startAlarmId);
    co_await _scheduler->stop(stopAlarmId);
}

QDateTime PlayScheduleService::_nextOccurrence(int minutes) const
{
    const QDateTime now = _clock->now().toLocalTime();
    // 545 minutes become 09:05. The range is 0 to 1439: 1440 would give hour 24, which is no valid
    // QTime.
    const QDateTime today(now.date(), QTime(minutes / 60, minutes % 60), Qt::LocalTime);
    // A day of seconds, not a calendar day: on the night of a clock change
    // the alarm moves by the change.
    if (today < now.addSecs(10))
        return today.addSecs(86400);
    return today;
}

QCoro::Task<> PlayScheduleService::_set(AlarmSettings alarm)
{
    if (!_scheduler) {
        qCInfo(lcSettings).noquote() << u"[PlaySchedule] 알람 스케줄러 없음, 예약 생략: id=%1"_s.arg(alarm.id);
        co_return;
    }
    co_await _scheduler->set(std::move(alarm));
}
