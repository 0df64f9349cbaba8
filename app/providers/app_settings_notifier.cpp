/*
 * Carries each setting from its setter to the state, then to the preferences, and for some
 * settings on to the server or the play schedule in the background. That background work runs in
 * single file: notification changes are queued and sent in order, while schedule requests are
 * merged through _scheduleRunning and _scheduleWanted, which a reset's cancel also uses.
 * Coroutines that touch members after a wait check a QPointer first, because the notifier may be
 * gone by then.
 */
#include "providers/app_settings_notifier.h"

#include "platform/preferences.h"
#include "services/auth/token_manager.h"
#include "services/notification/notification_api.h"
#include "services/schedule/play_schedule_service.h"
#include "utils/async.h"
#include "utils/log.h"

#include <QCoroSignal>
#include <QJsonDocument>
#include <QPointer>

using namespace Qt::StringLiterals;

AppSettingsNotifier::AppSettingsNotifier(ApiClient &api, TokenManager &tokens, Preferences *preferences,
                                         std::shared_ptr<PlayScheduleService> schedule, QObject *parent)
    : QObject(parent)
    , _api(std::make_unique<NotificationApi>(api))
    , _tokens(tokens)
    , _store(preferences)
    , _schedule(schedule ? std::move(schedule) : std::make_shared<PlayScheduleService>())
{
    // The load sets the state before it reaches any wait, so the stored values are in place when
    // the constructor returns, unless one has the wrong type. No listener can be connected this
    // early; readers take the first values from state().
    fireAndLog(lcSettings, _init(), u"설정 로드 실패 (무시): "_s);
}

AppSettingsNotifier::~AppSettingsNotifier() = default;

QCoro::Task<> AppSettingsNotifier::_init()
{
    _preferences = _store;
    co_await loadSettings();
}

QCoro::Task<> AppSettingsNotifier::loadSettings()
{
    if (!_preferences)
        _preferences = _store;
    // The new state is complete before _replace sees it, so a FormatError leaves the old state and
    // _loaded untouched, and after a failed first load ensureLoaded tries again.
    _replace(_preferences ? AppSettingsState::fromPreferences(*_preferences) : AppSettingsState{});
    _loaded = true;
    // Not awaited, so a slow server does not hold up the load. The schedule request need not wait
    // either: the server's values touch only notification switches.
    fireAndLog(lcSettings, _loadServerNotificationSettings(), u"[AppSettings] 서버 알림 설정 조회 실패 (로컬 값 유지): "_s);
    _requestScheduleUpdate();
    co_return;
}

QCoro::Task<> AppSettingsNotifier::ensureLoaded()
{
    if (!_loaded)
        co_await loadSettings();
}

QCoro::Task<> AppSettingsNotifier::resetToDefaults()
{
    _replace(AppSettingsState{});
    // Only the settings' own keys: playback, welcome and background keys stay.
    if (_preferences) {
        for (const QString &key : AppSettingsState::keys()) {
            if (_preferences->value(key))
                _preferences->remove(key);
        }
        _preferences->flush();
    }
    // An update under way would arm its alarms after this cancel: wait for
    // it.
    QPointer<AppSettingsNotifier> self(this);
    // A loop, not a single wait: several resets may wake on one signal, and the first to resume
    // claims the turn again.
    while (_scheduleRunning) {
        co_await qCoro(this, &AppSettingsNotifier::scheduleSettled);
        if (!self)
            co_return;
    }
    _scheduleRunning = true;
    const std::shared_ptr<PlayScheduleService> schedule = _schedule;
    try {
        co_await schedule->cancelAll();
    } catch (...) {
        qCWarning(lcSettings).noquote() << u"[AppSettings] 스케줄 알람 취소 실패: "_s + describeCurrentException();
    }
    if (!self)
        co_return;
    // The schedule was switched on again while this reset waited its turn.
    if (_state.scheduleEnabled)
        _scheduleWanted = true;
    // A schedule enabled while this reset waited may already have been armed by the earlier run
    // and then lost to the cancel above. With the flag raised again, this call starts the update
    // that arms it anew.
    _settleSchedule();
}

void AppSettingsNotifier::setAutoPlay(bool value)
{
    // Listeners hear of the change before it is stored. The save runs even for an unchanged value,
    // since only _replace compares; the other setters keep this order.
    _change([&](AppSettingsState &next) { next.autoPlay = value; });
    _saveBool(u"auto_play"_s, value);
}

void AppSettingsNotifier::setWifiOnly(bool value)
{
    _change([&](AppSettingsState &next) { next.wifiOnly = value; });
    _saveBool(u"wifi_only"_s, value);
}

void AppSettingsNotifier::setNotificationsEnabled(bool value)
{
    _change([&](AppSettingsState &next) { next.notificationsEnabled = value; });
    _saveBool(u"notifications_enabled"_s, value);
    _syncNotificationSettings({{u"notification_enabled"_s, value}});
}

void AppSettingsNotifier::setNotifyNewSongs(bool value)
{
    _change([&](AppSettingsState &next) { next.notifyNewSongs = value; });
    _saveBool(u"notify_new_songs"_s, value);
    // The server uses other names than the local keys: notify_new_songs goes out as
    // content_notification, and notify_updates as notice_notification.
    _syncNotificationSettings({{u"content_notification"_s, value}});
}

void AppSettingsNotifier::setNotifyUpdates(bool value)
{
    _change([&](AppSettingsState &next) { next.notifyUpdates = value; });
    _saveBool(u"notify_updates"_s, value);
    _syncNotificationSettings({{u"notice_notification"_s, value}});
}

void AppSettingsNotifier::setBackgroundPlay(bool value)
{
    _change([&](AppSettingsState &next) { next.backgroundPlay = value; });
    _saveBool(u"background_play"_s, value);
}

void AppSettingsNotifier::setScreenOffPlay(bool value)
{
    _change([&](AppSettingsState &next) { next.screenOffPlay = value; });
    _saveBool(u"screen_off_play"_s, value);
}

void AppSettingsNotifier::setScheduleEnabled(bool value)
{
    _change([&](AppSettingsState &next) { next.scheduleEnabled = value; });
    _saveBool(u"schedule_enabled"_s, value);
    _requestScheduleUpdate();
}

void AppSettingsNotifier::setPlayStartTime(int minutes)
{
    // Counted in minutes since midnight, so 570 is 09:30; the value is kept as it comes.
    _change([&](AppSettingsState &next) { next.playStartTimeMinutes = minutes; });
    _saveInt(u"play_start_time_minutes"_s, minutes);
    _requestScheduleUpdate();
}

void AppSettingsNotifier::setPlayEndTime(int minutes)
{
    _change([&](AppSettingsState &next) { next.playEndTimeMinutes = minutes; });
    _saveInt(u"play_end_time_minutes"_s, minutes);
    _requestScheduleUpdate();
}

void AppSettingsNotifier::setContinuousPlay(bool value)
{
    _change([&](AppSettingsState &next) { next.continuousPlay = value; });
    _saveBool(u"continuous_play"_s, value);
    _requestScheduleUpdate();
}

void AppSettingsNotifier::_replace(const AppSettingsState &state)
{
    if (state == _state)
        return;
    _state = state;
    Q_EMIT stateChanged();
}

void AppSettingsNotifier::_saveBool(const QString &keySuffix, bool value)
{
    if (!_preferences)
        return;
    _preferences->setValue(AppSettingsState::key(keySuffix), value);
    _preferences->flush();
}

void AppSettingsNotifier::_saveInt(const QString &keySuffix, int value)
{
    if (!_preferences)
        return;
    // Stored as qint64, the one type that fromPreferences accepts under a time key.
    _preferences->setValue(AppSettingsState::key(keySuffix), qint64(value));
    _preferences->flush();
}

QCoro::Task<bool> AppSettingsNotifier::_isLoggedIn()
{
    // Hands on the token manager's own task, so a failure there surfaces at the caller's co_await,
    // inside its try block.
    return _tokens.hasTokens();
}

QCoro::Task<> AppSettingsNotifier::_loadServerNotificationSettings()
{
    QPointer<AppSettingsNotifier> self(this);
    NotificationApi &api = *_api;
    try {
        const bool loggedIn = co_await _isLoggedIn();
        if (!self || !loggedIn)
            co_return;
        const NotificationSettings server = co_await api.getSettings();
        if (!self)
            co_return;
        const bool enabled = server.notificationEnabled;
        const bool content = server.contentNotification;
        const bool notice = server.noticeNotification;
        // Edits the state directly, because the setters would queue each pulled value to be sent
        // straight back to the server. One edit also means one signal at most.
        _change([&](AppSettingsState &next) {
            next.notificationsEnabled = enabled;
            next.notifyNewSongs = content;
            next.notifyUpdates = notice;
        });
        // One save for the three.
        if (_preferences) {
            _preferences->setValue(AppSettingsState::key(u"notifications_enabled"_s), enabled);
            _preferences->setValue(AppSettingsState::key(u"notify_new_songs"_s), content);
            _preferences->setValue(AppSettingsState::key(u"notify_updates"_s), notice);
            _preferences->flush();
        }
        qCInfo(lcSettings).noquote() << u"[AppSettings] 서버 알림 설정 동기화 완료"_s;
    } catch (...) {
        qCWarning(lcSettings).noquote() << u"[AppSettings] 서버 알림 설정 조회 실패 (로컬 값 유지): "_s
                + describeCurrentException();
    }
}

void AppSettingsNotifier::_syncNotificationSettings(QJsonObject changes)
{
    _pendingSyncs.push_back(std::move(changes));
    if (!_syncing)
        fireAndLog(lcSettings, _sendQueuedSyncs(), u"[AppSettings] 서버 알림 설정 동기화 실패 (무시): "_s);
}

QCoro::Task<> AppSettingsNotifier::_sendQueuedSyncs()
{
    QPointer<AppSettingsNotifier> self(this);
    NotificationApi &api = *_api;
    // Set before the first wait, so that a setter called meanwhile only adds to the queue.
    _syncing = true;
    while (!_pendingSyncs.empty()) {
        // Taken off the queue before the request: a failed change is logged and dropped, and the
        // next one still goes out.
        const QJsonObject changes = _pendingSyncs.front();
        _pendingSyncs.pop_front();
        try {
            // Signed out, the change stays local and is not sent later.
            const bool loggedIn = co_await _isLoggedIn();
            if (self && loggedIn)
                co_await api.updatePartialSettings(changes);
        } catch (...) {
            qCWarning(lcSettings).noquote() << u"[AppSettings] 서버 알림 설정 동기화 실패 (무시): "_s
                    + describeCurrentException();
        }
        if (!self)
            co_return;
    }
    _syncing = false;
}

void AppSettingsNotifier::_requestScheduleUpdate()
{
    _scheduleWanted = true;
    if (!_scheduleRunning)
        fireAndLog(lcSettings, _runScheduleUpdates(), u"[AppSettings] 스케줄 업데이트 실패: "_s);
}

QCoro::Task<> AppSettingsNotifier::_runScheduleUpdates()
{
    QPointer<AppSettingsNotifier> self(this);
    _scheduleRunning = true;
    while (_scheduleWanted) {
        // Lowered before the update copies the state, so a change during the wait raises it again.
        // Two changes during one run, say start 600 and end 1200, cost a single further run that
        // has both.
        _scheduleWanted = false;
        co_await _updateSchedule();
        if (!self)
            co_return;
    }
    _settleSchedule();
}

void AppSettingsNotifier::_settleSchedule()
{
    // Cleared before the request below, which starts a run only when none is marked as running. In
    // that case scheduleSettled is not sent yet, and waiting resets wait for the new run.
    _scheduleRunning = false;
    // Changes made during a reset's cancel.
    if (_scheduleWanted) {
        _requestScheduleUpdate();
        return;
    }
    Q_EMIT scheduleSettled();
}

QCoro::Task<> AppSettingsNotifier::_updateSchedule()
{
    const std::shared_ptr<PlayScheduleService> schedule = _schedule;
    const AppSettingsState state = _state;
    // Nothing may escape from here: an exception would end _runScheduleUpdates with
    // _scheduleRunning still set, and later updates and resets would wait for good.
    try {
        if (!state.scheduleEnabled) {
            co_await schedule->cancelAll();
            qCInfo(lcSettings).noquote() << u"[AppSettings] 스케줄 비활성화 → 알람 취소"_s;
        } else {
            co_await schedule->updateSchedule(state.continuousPlay, state.playEndTimeMinutes,
                                              state.playStartTimeMinutes);
            qCInfo(lcSettings).noquote() << u"[AppSettings] 스케줄 알람 등록: start=%1 end=%2 continuous=%3"_s
                                                .arg(state.playStartTimeMinutes)
                                                .arg(state.playEndTimeMinutes)
                                                .arg(state.continuousPlay ? u"true"_s : u"false"_s);
        }
    } catch (...) {
        qCWarning(lcSettings).noquote() << u"[AppSettings] 스케줄 업데이트 실패: "_s + describeCurrentException();
    }
}
