#pragma once

#include <QSet>
#include <QString>

#include <utility>

class DevServer;

// The demo server's state and its routes. Each area of the API registers
// its routes in its own file (demo_<area>_routes.cpp, one install method
// here, called from the constructor); they share the state below.
class DemoData {
public:
    explicit DemoData(DevServer &server);

    // A fresh access and refresh token pair that the demo routes accept.
    std::pair<QString, QString> issueTokens();
    bool isAccessToken(const QString &token) const { return _accessTokens.contains(token); }
    // Refresh tokens are single-use: a used one is gone.
    bool takeRefreshToken(const QString &token) { return _refreshTokens.remove(token); }

private:
    void installAuthRoutes();   // demo_auth_routes.cpp
    void installUpdateRoutes(); // demo_update_routes.cpp

    DevServer &_server;
    QSet<QString> _accessTokens;
    QSet<QString> _refreshTokens;
    int _issued = 0;
};
