#pragma once

#include <QString>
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

// What this build is, fixed at build time: the one version the menu and the
// version information screen show, and the maker's details.
struct BuildInfo {
    static QString version();      // "1.0.0", the project's version
    static QString buildNumber();  // "2026032001"
    static QString companyName();
    static QString supportEmail();
};
