/*
 * Turns the build's compile-time settings into server addresses and version details.
 */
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
    // Drops one trailing slash before joining, so the base paths "/files" and "/files/" both give
    // "/files/desktop/appcast.xml".
    url.setPath(url.path().chopped(url.path().endsWith(u'/') ? 1 : 0) + QStringLiteral("/desktop/appcast.xml"));
    return url;
}

QString BuildInfo::version()
{
    return QStringLiteral(LUMO_APP_VERSION);
}

QString BuildInfo::buildNumber()
{
    return QStringLiteral(LUMO_BUILD_NUMBER);
}

QString BuildInfo::companyName()
{
    return QString::fromUtf8(LUMO_COMPANY_NAME);
}

QString BuildInfo::supportEmail()
{
    return QStringLiteral(LUMO_SUPPORT_EMAIL);
}
