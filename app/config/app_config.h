#pragma once

#include <QUrl>

// Server addresses, fixed at build time. Tests build their own with the
// loopback server's address.
struct AppConfig {
    QUrl apiBaseUrl;      // scheme, host, port 3050 and "/api/v1"
    QUrl downloadBaseUrl; // the update feed's server
    QUrl webBaseUrl;      // help and support pages

    static AppConfig fromBuild();
    QUrl updateFeedUrl() const;
};
