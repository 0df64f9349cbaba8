#pragma once

#include "demo_media.h"
#include "dev_answer.h"
#include "dev_request.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <variant>

class DevServer;

// One demo account, reached by its device code.
struct DemoAccount {
    QString code;
    QString userId;
    QString email;
    QString nickname;
    QString provider;
    QString storeId; // empty: no store yet (a new user)
    QString storeName;
    bool isNewUser = false;
    bool playsElsewhere = false; // another device holds the session
    QString description;         // for the program's start-up print

    QJsonObject userJson() const;
    QJsonObject storeJson() const;
};

// One album of a demo account, as the album routes keep it.
struct DemoAlbum {
    QString id;
    QString name;
    QDateTime createdAt;
    std::optional<QDateTime> updatedAt; // none until renamed
    QList<std::pair<QString, QDateTime>> songs; // song id and when it came, in order of adding
};

// One notification of a demo account's list.
struct DemoNotification {
    QString id;
    QString type; // notice, content_update, subscription, inquiry_reply, marketing, app_update
    QString title;
    QString message;
    QString deepLinkType; // none, app or link
    std::optional<QString> deepLinkValue;
    std::optional<QString> relatedId;
    QDateTime createdAt;
    std::optional<QDateTime> readAt; // none while unread

    QJsonObject toJson() const;
};

// The demo server's state and its routes. Each area of the API registers
// its routes in its own file (demo_<area>_routes.cpp, one install method
// here, called from the constructor); they share the state below.
class DemoData {
public:
    explicit DemoData(DevServer &server);

    // A fresh access and refresh token pair that the demo routes accept,
    // belonging to the user (none: a token of nobody, which passes the
    // bearer check but owns nothing).
    std::pair<QString, QString> issueTokens(const QString &userId = {});
    bool isAccessToken(const QString &token) const { return _accessTokens.contains(token); }
    // Refresh tokens are single-use: a used one is gone.
    bool takeRefreshToken(const QString &token) { return _refreshTokens.remove(token); }
    // Every access token issued so far runs out: requests with one get 401
    // TOKEN_EXPIRED, and their refresh tokens still renew them.
    void expireAccessTokens();

    // The device codes that sign in, and those that are refused, for the
    // start-up print.
    const QList<DemoAccount> &accounts() const { return _accounts; }
    QStringList describeCodes() const;

    // The user id of the request's bearer token (empty for a token of
    // nobody), or the 401 answer for a missing, unknown or revoked one.
    std::variant<QString, DevAnswer> authorize(const DevRequest &request) const;

    // Writes the songs' minutes-long audio into folder (once: a later start
    // finds it there) and serves it from then on; until then, or when this
    // fails (the reason in error), every song is a short tone.
    bool prepareMedia(const QString &folder, QString *error);

private:
    void installAuthRoutes();   // demo_auth_routes.cpp
    void installUpdateRoutes(); // demo_update_routes.cpp
    void installDeviceRoutes(); // demo_device_routes.cpp
    void installStoreRoutes();  // demo_store_routes.cpp
    void installNotificationRoutes(); // demo_notification_routes.cpp
    void installPlaybackRoutes(); // demo_playback_routes.cpp
    void installCoverRoutes();    // demo_cover_routes.cpp
    void installSubscriptionRoutes(); // demo_subscription_routes.cpp
    void installContentRoutes();      // demo_content_routes.cpp
    void installAlbumRoutes();        // demo_album_routes.cpp
    void installSupportRoutes();      // demo_support_routes.cpp
    void installTvBackgroundRoutes(); // demo_tv_background_routes.cpp
    void installVideoRoutes();        // demo_video_routes.cpp

    // The demo songs as the playlist lists them, in catalogue order
    // (demo_playback_routes.cpp).
    static QList<QJsonObject> demoSongRows();

    void setUpAccounts();
    const DemoAccount *accountOfCode(const QString &code) const;
    const DemoAccount *accountOfUser(const QString &userId) const;
    // The refusal of a code that signs nobody in, or nothing for an account's code.
    std::optional<DevAnswer> refuseCode(const QJsonValue &code) const;
    DevAnswer signIn(const DemoAccount &account);
    void revokeAccessToken(const QString &accessToken);
    // The store of the request's user whose id is the path segment, or the
    // refusal (401, or 404 STORE_NOT_FOUND for another user's or no store).
    std::variant<QJsonObject *, DevAnswer> ownStore(const DevRequest &request, const QString &storeId);
    // The user's notifications, newest first; the demo set is made on first
    // use, its times counted back from that moment (demo_notification_routes.cpp).
    QList<DemoNotification> &notificationsOf(const QString &userId);

    DevServer &_server;
    QSet<QString> _accessTokens;
    QSet<QString> _refreshTokens;
    int _issued = 0;

    QList<DemoAccount> _accounts;
    QHash<QString, QString> _accessOwners;  // access token -> user id
    QHash<QString, QString> _refreshOwners; // refresh token -> user id
    QHash<QString, QString> _refreshOfAccess;
    QSet<QString> _revokedAccessTokens;
    QHash<QString, QJsonObject> _stores; // user id -> the user's store, as the server returns it
    int _createdStores = 0;
    QHash<QString, QJsonObject> _notificationSettings; // user id -> the switches changed so far
    QHash<QString, QList<DemoNotification>> _notifications; // user id -> the user's notifications
    int _playLogs = 0;
    QHash<QString, QList<DemoAlbum>> _albums; // user id -> the user's albums, newest first
    int _createdAlbums = 0;
    // The account's inquiries, newest first, the two demo ones made on first use
    // (demo_support_routes.cpp).
    QList<QJsonObject> &inquiriesOf(const QString &userId);
    QHash<QString, QList<QJsonObject>> _inquiries; // user id -> the inquiries as their detail
    int _createdInquiries = 0;
    DemoMedia _media;
};
