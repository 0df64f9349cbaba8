/*
 * Sends the heartbeat and adds or removes the push token, each as one awaited request. A failed
 * request throws at its co_await, so the completion logs follow successes only.
 */
#include "services/auth/device_api.h"

#include "services/api/api_client.h"
#include "utils/log.h"

#include <QJsonObject>
#include <QSysInfo>

using namespace Qt::StringLiterals;

DeviceApi::DeviceApi(ApiClient &api)
    : _api(api)
{
}

// Parameters are taken by value, so the coroutine owns them across its wait.
QCoro::Task<> DeviceApi::sendHeartbeat(QString deviceId, bool isPlaying)
{
    // Bodies are built before the wait: GCC 12 cannot keep a braced list
    // inside a co_await expression.
    const QJsonObject body{{u"device_id"_s, deviceId}, {u"is_playing"_s, isPlaying}};
    // Awaited although the answer is unused, so that a failure reaches the caller.
    co_await _api.put(u"/devices/heartbeat"_s, body);
}

QCoro::Task<> DeviceApi::registerToken(QString deviceToken)
{
    const QJsonObject body{
        {u"device_token"_s, deviceToken},
        {u"device_type"_s, QLatin1String(deviceType)},
        {u"device_info"_s, QJsonObject{{u"os_version"_s, QSysInfo::prettyProductName()}}},
    };
    co_await _api.post(u"/devices/token"_s, body);
    qCInfo(lcAuth) << "[DeviceApi] 토큰 등록 완료";
}

QCoro::Task<> DeviceApi::deleteToken()
{
    co_await _api.remove(u"/devices/token"_s, RequestRole::signOut);
    qCInfo(lcAuth) << "[DeviceApi] 토큰 삭제 완료";
}
