#pragma once

#include <QCoroTask>
#include <QString>

class ApiClient;

// The device session's server calls: the playback heartbeat and the push
// token. Failures reach the caller as ApiException.
class DeviceApi {
public:
    explicit DeviceApi(ApiClient &api);

    // The answer is not read.
    QCoro::Task<> sendHeartbeat(QString deviceId, bool isPlaying);
    QCoro::Task<> registerToken(QString deviceToken);
    // Part of the sign-out: it may still renew the token while the user signs out.
    QCoro::Task<> deleteToken();

    // What the server is told this device runs.
    static constexpr auto deviceType = "linux";

private:
    ApiClient &_api;
};
