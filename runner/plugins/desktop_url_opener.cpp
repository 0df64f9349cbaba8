#include "plugins/desktop_url_opener.h"

#include "utils/log.h"

#include <QDesktopServices>

namespace {

// Enough to recognise the address in the log without its query, which may
// carry a user's data.
QString forLog(const QUrl &url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

} // namespace

bool DesktopUrlOpener::open(const QUrl &url)
{
    const QString scheme = url.scheme();
    const bool web = scheme == u"https" || scheme == u"http";
    if (!url.isValid() || !web || url.host().isEmpty()) {
        qCWarning(lcPlatform).noquote() << QStringLiteral("[URL] 열 수 없는 주소라서 열지 않았습니다: ") + forLog(url);
        return false;
    }
    if (!QDesktopServices::openUrl(url)) {
        qCWarning(lcPlatform).noquote() << QStringLiteral("[URL] 브라우저를 열지 못했습니다: ") + forLog(url);
        return false;
    }
    return true;
}
