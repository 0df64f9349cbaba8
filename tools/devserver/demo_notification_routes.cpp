#include "demo_data.h"
#include "dev_server.h"

#include <QJsonObject>

namespace {

// The six switches of a user who never changed one.
QJsonObject defaultSwitches()
{
    return QJsonObject{
        {QStringLiteral("notification_enabled"), true},       {QStringLiteral("notice_notification"), true},
        {QStringLiteral("content_notification"), true},       {QStringLiteral("subscription_notification"), true},
        {QStringLiteral("marketing_notification"), true},     {QStringLiteral("night_notification_enabled"), false},
    };
}

} // namespace

void DemoData::installNotificationRoutes()
{
    const QString path = DevServer::api(QStringLiteral("/notification-settings"));

    _server.route("GET", path, [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        QJsonObject switches = defaultSwitches();
        const QJsonObject changed = _notificationSettings.value(std::get<QString>(user));
        for (auto it = changed.begin(); it != changed.end(); ++it)
            switches.insert(it.key(), it.value());
        return DevAnswer::data(switches);
    });

    // Full or partial: only the known switches given as flags are taken.
    _server.route("PUT", path, [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        const QJsonValue body = request.json();
        if (!body.isObject())
            return DevAnswer::error(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("body is not an object"));
        const QJsonObject given = body.toObject();
        const QJsonObject known = defaultSwitches();
        for (auto it = given.begin(); it != given.end(); ++it) {
            if (!known.contains(it.key()) || !it.value().isBool())
                return DevAnswer::error(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("bad switch ") + it.key());
        }
        QJsonObject &changed = _notificationSettings[std::get<QString>(user)];
        for (auto it = given.begin(); it != given.end(); ++it)
            changed.insert(it.key(), it.value());
        return DevAnswer::data(QJsonObject{});
    });
}
