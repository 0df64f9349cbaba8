/*
 * Reads the notification switches as plain JSON and writes back a chosen part of them, through the
 * same path on the shared API client.
 */
#include "services/notification/notification_settings_api.h"

#include "services/api/api_client.h"
#include "utils/json_writer.h"
#include "utils/log.h"

using namespace Qt::StringLiterals;

namespace {
const QString settingsPath = u"/notification-settings"_s;
}

NotificationSettingsApi::NotificationSettingsApi(ApiClient &api)
    : _api(api)
{
}

QCoro::Task<QJsonObject> NotificationSettingsApi::getSettings()
{
    // Nothing of this object is touched after the wait: the client outlives it.
    ApiClient &api = _api;
    const ApiResponse response = co_await api.get(settingsPath);
    co_return ApiClient::unwrapData(response, u"알림 설정을 불러올 수 없습니다."_s);
}

// The changes are held by value, since they are sent first and logged after the wait. A failed
// request throws past the log line to the caller.
QCoro::Task<> NotificationSettingsApi::updatePartialSettings(QJsonObject changes)
{
    ApiClient &api = _api;
    co_await api.put(settingsPath, QJsonValue(changes));
    qCDebug(lcPush).noquote() << u"[NotificationApi] 설정 부분 업데이트 완료: "_s
                                     + compactJsonText(changes);
}
