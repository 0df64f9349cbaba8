#include "plugins/in_process_alarm_scheduler.h"

#include "platform/local_notifications.h"
#include "utils/async.h"
#include "utils/clock.h"
#include "utils/log.h"

#include <algorithm>

using namespace Qt::StringLiterals;

InProcessAlarmScheduler::InProcessAlarmScheduler(Clock &clock, LocalNotifications *notifications, QObject *parent)
    : QObject(parent)
    , _clock(clock)
    , _notifications(notifications)
    , _timer(clock.createTimer(Clock::Repeat::once))
{
    connect(_timer.get(), &Timer::timeout, this, &InProcessAlarmScheduler::_check);
}

InProcessAlarmScheduler::InProcessAlarmScheduler(LocalNotifications *notifications, QObject *parent)
    : QObject(parent)
    , _ownClock(std::make_unique<SystemClock>())
    , _clock(*_ownClock)
    , _notifications(notifications)
    , _timer(_clock.createTimer(Clock::Repeat::once))
{
    connect(_timer.get(), &Timer::timeout, this, &InProcessAlarmScheduler::_check);
}

InProcessAlarmScheduler::~InProcessAlarmScheduler() = default;

QCoro::Task<> InProcessAlarmScheduler::set(AlarmSettings alarm)
{
    _alarms.removeIf([&](const AlarmSettings &kept) { return kept.id == alarm.id; });
    const auto at = std::lower_bound(_alarms.begin(), _alarms.end(), alarm.id,
                                     [](const AlarmSettings &kept, int id) { return kept.id < id; });
    _alarms.insert(at, alarm);
    qCInfo(lcPlatform).noquote() << u"[Alarm] 알람 등록: id=%1 %2"_s.arg(alarm.id).arg(
                                        alarm.dateTime.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s));
    _arm();
    co_return;
}

QCoro::Task<> InProcessAlarmScheduler::stop(int id)
{
    if (_alarms.removeIf([&](const AlarmSettings &kept) { return kept.id == id; }) > 0) {
        qCInfo(lcPlatform).noquote() << u"[Alarm] 알람 해제: id=%1"_s.arg(id);
        _arm();
    }
    co_return;
}

void InProcessAlarmScheduler::_check()
{
    const QDateTime now = _clock.now();
    QList<AlarmSettings> due;
    // Taken out before anything is shown, so that each alarm rings once even
    // when showing its notification comes back here.
    for (auto it = _alarms.begin(); it != _alarms.end();) {
        if (it->dateTime <= now) {
            due.append(*it);
            it = _alarms.erase(it);
        } else {
            ++it;
        }
    }
    _arm();
    QPointer<InProcessAlarmScheduler> self(this);
    for (const AlarmSettings &alarm : std::as_const(due)) {
        _fire(alarm);
        if (!self)
            return;
    }
}

void InProcessAlarmScheduler::_arm()
{
    if (_alarms.isEmpty()) {
        _timer->stop();
        return;
    }
    const QDateTime now = _clock.now();
    const auto next = std::min_element(_alarms.cbegin(), _alarms.cend(), [](const auto &a, const auto &b) {
        return a.dateTime < b.dateTime;
    });
    const auto untilDue = std::chrono::milliseconds(std::max<qint64>(0, now.msecsTo(next->dateTime)));
    _timer->start(std::min(untilDue, checkInterval));
}

void InProcessAlarmScheduler::_fire(const AlarmSettings &alarm)
{
    qCInfo(lcPlatform).noquote() << u"[Alarm] 알람 울림: id=%1"_s.arg(alarm.id);
    // The sound is not played. The alarms of this application sound a silent
    // asset at volume 0: on a phone that is what gets the system's alarm
    // service to wake the application, which here is running already; on a
    // desktop it would only open an audio stream that nobody hears.
    if (_notifications && !(alarm.notificationTitle.isEmpty() && alarm.notificationBody.isEmpty()))
        fireAndLog(lcPlatform, _notifications->show(alarm.id, alarm.notificationTitle, alarm.notificationBody, QString()),
                   u"[Alarm] 알람 알림 표시 실패: "_s);
    Q_EMIT fired(alarm.id);
}
