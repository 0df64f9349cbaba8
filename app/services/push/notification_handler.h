#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

class UrlOpener;

// Where a tapped notification leads: a push message's data (or a record of
// the notification centre) becomes an application link (lumomusic://host)
// or a web address, and the matching screen or the browser opens. Only
// http and https addresses are ever opened outside.
class NotificationHandler {
public:
    // How a screen opens: the container hands in the router's go (the
    // location replaces what is shown) and push (it opens above it).
    struct Navigation {
        std::function<void(const QString &location)> go;
        std::function<void(const QString &location)> push;
    };

    // webBaseUrl: the service's web server, whose /download is the download
    // page. The opener may be null (nothing opens outside).
    NotificationHandler(Navigation navigation, UrlOpener *opener, QUrl webBaseUrl);

    // A tapped message: "app_update" opens its address or the download
    // page; otherwise its link, or the notification centre without one.
    void handleNotificationTap(const QVariantMap &data);
    // The link to open: the first present of "deep_link_value",
    // "deep_link", "deeplink" when not empty, else the default link of the
    // type for "deep_link_type" "app" with a "related_id"; else none.
    static std::optional<QString> extractDeepLink(const QVariantMap &data);
    // lumomusic:// by host, http and https outside, anything else ignored.
    void navigateByDeepLink(const QString &link);

    static QString buildDefaultDeepLink(const QString &notificationType, const QString &relatedId);

private:
    void _launchExternalUrl(const QString &url);
    void _launchDefaultStoreUrl();

    Navigation _navigation;
    UrlOpener *_opener;
    QUrl _webBaseUrl;
};
