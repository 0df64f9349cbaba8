#include "config/app_config.h"

#include "build_config.h"

AppConfig AppConfig::fromBuild()
{
    return AppConfig{
        QUrl(QStringLiteral(LUMO_API_BASE_URL)),
        QUrl(QStringLiteral(LUMO_DOWNLOAD_BASE_URL)),
        QUrl(QStringLiteral(LUMO_WEB_BASE_URL)),
    };
}

QUrl AppConfig::updateFeedUrl() const
{
    QUrl url = downloadBaseUrl;
    url.setPath(url.path().chopped(url.path().endsWith(u'/') ? 1 : 0) + QStringLiteral("/desktop/appcast.xml"));
    return url;
}
