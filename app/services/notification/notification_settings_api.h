#pragma once

#include <QCoroTask>
#include <QJsonObject>

class ApiClient;

// The server's notification switches, as far as the application settings
// need them: read all of them, change some.
class NotificationSettingsApi {
public:
    explicit NotificationSettingsApi(ApiClient &api);

    // GET /notification-settings: the "data" object, not yet read.
    QCoro::Task<QJsonObject> getSettings();
    // PUT /notification-settings with the given switches only.
    QCoro::Task<> updatePartialSettings(QJsonObject changes);

private:
    ApiClient &_api;
};
