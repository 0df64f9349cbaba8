#include "demo_data.h"

DemoData::DemoData(DevServer &server)
    : _server(server)
{
    installAuthRoutes();
    installUpdateRoutes();
}

std::pair<QString, QString> DemoData::issueTokens()
{
    ++_issued;
    std::pair<QString, QString> tokens{QStringLiteral("demo-access-%1").arg(_issued),
                                       QStringLiteral("demo-refresh-%1").arg(_issued)};
    _accessTokens.insert(tokens.first);
    _refreshTokens.insert(tokens.second);
    return tokens;
}
