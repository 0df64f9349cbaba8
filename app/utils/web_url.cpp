#include "utils/web_url.h"

#include <QUrl>

bool isWebUrl(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    // QUrl gives the scheme in lower case.
    return url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
}
