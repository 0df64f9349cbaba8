#include "utils/web_url.h"

#include <QUrl>

bool isWebUrl(const QString &address)
{
    return isWebUrl(QUrl(address, QUrl::StrictMode));
}

bool isWebUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    // QUrl gives the scheme in lower case.
    return url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
}
