/*
 * Answers the device heartbeat and the registering and deleting of a push token without storing
 * anything. Each handler authorizes first, so a bad bearer token gets its 401 before the body is
 * looked at; the two that take a body then check its field types.
 */
#include "demo_data.h"
#include "dev_server.h"

#include <QJsonObject>

void DemoData::installDeviceRoutes()
{
    _server.route("PUT", DevServer::api(QStringLiteral("/devices/heartbeat")), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        // A body that is not a JSON object becomes an empty one, so it fails the type check below
        // and gets the 400.
        const QJsonObject body = request.json().toObject();
        // The types are strict: is_playing sent as 1 or "true" is refused, while an empty
        // device_id still counts as text.
        if (!body.value(QStringLiteral("device_id")).isString() || !body.value(QStringLiteral("is_playing")).isBool())
            return DevAnswer::error(400, QStringLiteral("VALIDATION_ERROR"),
                                    QStringLiteral("device_id (text) and is_playing (boolean) required"));
        return DevAnswer::data(QJsonObject{
            {QStringLiteral("device_id"), body.value(QStringLiteral("device_id"))},
            {QStringLiteral("is_playing"), body.value(QStringLiteral("is_playing"))},
        });
    });

    _server.route("POST", DevServer::api(QStringLiteral("/devices/token")), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        const QJsonObject body = request.json().toObject();
        if (!body.value(QStringLiteral("device_token")).isString() || !body.value(QStringLiteral("device_type")).isString())
            return DevAnswer::error(400, QStringLiteral("VALIDATION_ERROR"),
                                    QStringLiteral("device_token and device_type (texts) required"));
        return DevAnswer::data(QJsonObject{{QStringLiteral("registered"), true}});
    });

    _server.route("DELETE", DevServer::api(QStringLiteral("/devices/token")), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        // Reads no body and answers the same whether or not a token was registered before.
        return DevAnswer::data(QJsonObject{{QStringLiteral("deleted"), true}});
    });
}
