#include "demo_data.h"
#include "dev_server.h"

#include <QJsonObject>

void DemoData::installAuthRoutes()
{
    _server.route("POST", DevServer::api(QStringLiteral("/auth/refresh")), [this](const DevRequest &request) {
        const QString token = request.json().toObject().value(QStringLiteral("refresh_token")).toString();
        if (token.isEmpty() || !takeRefreshToken(token))
            return DevAnswer::error(401, QStringLiteral("TOKEN_INVALID"), QStringLiteral("unknown refresh token"));
        const auto [accessToken, refreshToken] = issueTokens();
        return DevAnswer::data(QJsonObject{
            {QStringLiteral("access_token"), accessToken},
            {QStringLiteral("refresh_token"), refreshToken},
        });
    });
}
