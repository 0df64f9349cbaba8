#include "services/push/notification_handler.h"

#include "platform/url_opener.h"
#include "utils/log.h"
#include "utils/web_url.h"

using namespace Qt::StringLiterals;

namespace {

const QString appScheme = u"lumomusic"_s;
const QString notificationCenter = u"/notification-center"_s;

// A text member of the data, or none for a missing or non-text one.
QString textOf(const QVariantMap &data, const QString &key)
{
    const QVariant value = data.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

NotificationHandler::NotificationHandler(Navigation navigation, UrlOpener *opener, QUrl webBaseUrl)
    : _navigation(std::move(navigation))
    , _opener(opener)
    , _webBaseUrl(std::move(webBaseUrl))
{
}

void NotificationHandler::handleNotificationTap(const QVariantMap &data)
{
    if (textOf(data, u"notification_type"_s) == u"app_update") {
        // Only the update's own address counts: "deep_link" and "deeplink"
        // are not looked at. An address that is not a web page would hand
        // the system's handler whatever the message carried, so the download
        // page opens in its place.
        const QString address = textOf(data, u"deep_link_value"_s);
        if (isWebUrl(address))
            _launchExternalUrl(address);
        else
            _launchDefaultStoreUrl();
        return;
    }

    if (const std::optional<QString> link = extractDeepLink(data))
        navigateByDeepLink(*link);
    else
        _navigation.push(notificationCenter);
}

std::optional<QString> NotificationHandler::extractDeepLink(const QVariantMap &data)
{
    // The first key present decides, even when its text is empty.
    for (const QString &key : {u"deep_link_value"_s, u"deep_link"_s, u"deeplink"_s}) {
        if (!data.contains(key))
            continue;
        const QString link = textOf(data, key);
        if (!link.isEmpty())
            return link;
        break;
    }

    const QString relatedId = textOf(data, u"related_id"_s);
    if (textOf(data, u"deep_link_type"_s) == u"app" && !relatedId.isEmpty())
        return buildDefaultDeepLink(textOf(data, u"notification_type"_s), relatedId);
    return std::nullopt;
}

void NotificationHandler::navigateByDeepLink(const QString &link)
{
    qCInfo(lcPush).noquote() << u"[NotificationHandler] 딥링크 네비게이션: "_s + link;
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid()) {
        qCInfo(lcPush).noquote() << u"[NotificationHandler] 해석할 수 없는 링크 무시: "_s + link;
        return;
    }

    // QUrl gives the scheme and the host in lower case.
    const QString scheme = url.scheme();
    if (scheme == appScheme) {
        // Only the host picks the screen; the path and the query are not used.
        const QString host = url.host();
        if (host == u"lumolists" || host == u"promotion")
            _navigation.go(u"/home"_s);
        else if (host == u"notices")
            _navigation.push(u"/notices"_s);
        else if (host == u"inquiries")
            _navigation.push(u"/inquiry"_s);
        else if (host == u"subscription")
            _navigation.go(u"/menu"_s);
        else
            _navigation.push(notificationCenter);
        return;
    }
    if (scheme == u"https" || scheme == u"http") {
        _launchExternalUrl(link);
        return;
    }
    qCInfo(lcPush).noquote() << u"[NotificationHandler] 지원하지 않는 링크 무시: "_s + link;
}

QString NotificationHandler::buildDefaultDeepLink(const QString &notificationType, const QString &relatedId)
{
    if (notificationType == u"content_update")
        return u"lumomusic://lumolists/"_s + relatedId;
    if (notificationType == u"notice")
        return u"lumomusic://notices/"_s + relatedId;
    if (notificationType == u"inquiry_reply")
        return u"lumomusic://inquiries/"_s + relatedId;
    if (notificationType == u"subscription")
        return u"lumomusic://subscription"_s;
    return u"lumomusic://notifications"_s;
}

void NotificationHandler::_launchExternalUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid())
        return;
    // Only web pages leave the application: any other scheme would reach
    // whatever handler the desktop has for it (files, shares, programs).
    if (!isWebUrl(parsed)) {
        qCInfo(lcPush).noquote() << u"[NotificationHandler] 웹 주소가 아닌 링크 무시: "_s + url;
        return;
    }
    if (!_opener || !_opener->open(parsed))
        qCWarning(lcPush).noquote() << u"[NotificationHandler] 외부 URL 열기 실패: "_s + url;
}

void NotificationHandler::_launchDefaultStoreUrl()
{
    QUrl url = _webBaseUrl;
    const QString base = url.path();
    url.setPath(base.chopped(base.endsWith(u'/') ? 1 : 0) + u"/download"_s);
    _launchExternalUrl(url.toString());
}
