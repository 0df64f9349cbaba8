/*
 * Sets up the demo accounts, registers the route groups on the server and keeps the token tables.
 * issueTokens() fills the sets and owner maps that authorize() later reads to turn a bearer token
 * into a user id or a 401.
 */
#include "demo_data.h"

DemoData::DemoData(DevServer &server)
    : _server(server)
{
    setUpAccounts();
    installAuthRoutes();
    installUpdateRoutes();
    installDeviceRoutes();
    installStoreRoutes();
    installNotificationRoutes();
    installPlaybackRoutes();
    installCoverRoutes();
    installSubscriptionRoutes();
    installContentRoutes();
    installAlbumRoutes();
    installSupportRoutes();
    installTvBackgroundRoutes();
}

std::pair<QString, QString> DemoData::issueTokens(const QString &userId)
{
    // Counted up first, so the first pair is demo-access-1 and demo-refresh-1, and later pairs get
    // new numbers.
    ++_issued;
    std::pair<QString, QString> tokens{QStringLiteral("demo-access-%1").arg(_issued),
                                       QStringLiteral("demo-refresh-%1").arg(_issued)};
    _accessTokens.insert(tokens.first);
    _refreshTokens.insert(tokens.second);
    if (!userId.isEmpty()) {
        _accessOwners.insert(tokens.first, userId);
        _refreshOwners.insert(tokens.second, userId);
    }
    _refreshOfAccess.insert(tokens.first, tokens.second);
    return tokens;
}

std::variant<QString, DevAnswer> DemoData::authorize(const DevRequest &request) const
{
    const QByteArray header = request.header("Authorization");
    if (!header.startsWith("Bearer "))
        return DevAnswer::error(401, QStringLiteral("TOKEN_INVALID"), QStringLiteral("no bearer token"));
    const QString token = QString::fromLatin1(header.mid(7));
    // Checked before the known tokens, so that a revoked one is reported as TOKEN_EXPIRED and not
    // as TOKEN_INVALID.
    if (_revokedAccessTokens.contains(token))
        return DevAnswer::error(401, QStringLiteral("TOKEN_EXPIRED"), QStringLiteral("token revoked"));
    if (!isAccessToken(token))
        return DevAnswer::error(401, QStringLiteral("TOKEN_INVALID"), QStringLiteral("unknown access token"));
    return _accessOwners.value(token);
}
