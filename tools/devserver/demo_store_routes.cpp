#include "demo_data.h"
#include "dev_server.h"

#include <QJsonObject>

void DemoData::installStoreRoutes()
{
    _server.route("GET", DevServer::api(QStringLiteral("/stores/me")), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        const DemoAccount *account = accountOfUser(std::get<QString>(user));
        if (!account || account->storeId.isEmpty())
            return DevAnswer::error(404, QStringLiteral("STORE_NOT_FOUND"));
        return DevAnswer::data(account->storeJson());
    });

    _server.route("GET", DevServer::api(QStringLiteral("/stores/*")), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        const DemoAccount *account = accountOfUser(std::get<QString>(user));
        const QString storeId = request.path.section(QLatin1Char('/'), -1);
        if (!account || account->storeId.isEmpty() || account->storeId != storeId)
            return DevAnswer::error(404, QStringLiteral("STORE_NOT_FOUND"));
        return DevAnswer::data(account->storeJson());
    });
}
