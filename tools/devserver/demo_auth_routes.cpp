/*
 * Plays the sign-in side of the service with a fixed set of demo accounts, each reached by a
 * four-digit code. A code is checked, mapped to its account and exchanged for an access and
 * refresh token pair; an account that plays elsewhere needs a second, forced request. The token
 * tables are shared state: refreshing takes the old refresh token's owner entry and issues a new
 * pair, and logging out removes both halves of the session. Stores live in their own table, filled
 * at setup, and decide whether a user still counts as new.
 */
#include "demo_data.h"
#include "demo_markup.h"
#include "dev_server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

QJsonObject DemoAccount::userJson() const
{
    return QJsonObject{
        {QStringLiteral("user_id"), userId},
        {QStringLiteral("email"), email},
        {QStringLiteral("nickname"), nickname},
        {QStringLiteral("provider"), provider},
    };
}

// Meaningful only for an account with a store id; setUpAccounts() checks that before calling.
// Apart from the ids and the name, all values are the same for each account.
QJsonObject DemoAccount::storeJson() const
{
    return QJsonObject{
        {QStringLiteral("store_id"), storeId},
        {QStringLiteral("user_id"), userId},
        {QStringLiteral("store_name"), storeName},
        {QStringLiteral("business_type"), QStringLiteral("cafe_general")},
        {QStringLiteral("business_type_name"), QStringLiteral("일반 카페")},
        {QStringLiteral("is_unmanned"), false},
        {QStringLiteral("store_preferences"),
         QJsonObject{
             {QStringLiteral("lyrics_pref"), QStringLiteral("mixed")},
             {QStringLiteral("preferred_languages"), QJsonArray{QStringLiteral("ko"), QStringLiteral("en")}},
             {QStringLiteral("mood"), QStringLiteral("잔잔한")},
         }},
        {QStringLiteral("created_at"), QStringLiteral("2025-11-03T09:00:00Z")},
    };
}

void DemoData::setUpAccounts()
{
    // Filled by position, so the order must follow the struct. The two flags are isNewUser and
    // then playsElsewhere: 2468 sets the first, 5678 the second. A code has to be four digits and
    // neither 0000 nor 1111, since refuseCode() answers those before it looks at the accounts.
    _accounts = {
        {QStringLiteral("1234"), QStringLiteral("user-1234"), QStringLiteral("cafe@lumomusic.example"),
         QStringLiteral("루모 카페"), QStringLiteral("kakao"), QStringLiteral("store-1234"),
         QStringLiteral("루모 카페 본점"), false, false, QStringLiteral("returning user with a store")},
        {QStringLiteral("5678"), QStringLiteral("user-5678"), QStringLiteral("bakery@lumomusic.example"),
         QStringLiteral("루모 베이커리"), QStringLiteral("naver"), QStringLiteral("store-5678"),
         QStringLiteral("루모 베이커리"), false, true,
         QStringLiteral("plays on another device: confirm to take the session over")},
        {QStringLiteral("2468"), QStringLiteral("user-2468"), QStringLiteral("new@lumomusic.example"),
         QStringLiteral("새 매장"), QStringLiteral("google"), QString(), QString(), true, false,
         QStringLiteral("new user without a store (onboarding)")},
        {QStringLiteral("4627"), QStringLiteral("user-4627"), QStringLiteral("review@lumomusic.example"),
         QStringLiteral("검수자"), QStringLiteral("apple"), QStringLiteral("store-4627"),
         QStringLiteral("검수 매장"), false, false, QStringLiteral("reviewer account (build with LUMO_REVIEWER_CODE=4627)")},
        {QStringLiteral("7777"), QString::fromUtf16(demoMarkupUserId), demoMarkup(QStringLiteral("mark"), QStringLiteral("user-email")),
         demoMarkup(QStringLiteral("마크업"), QStringLiteral("user-name")), QStringLiteral("kakao"), QStringLiteral("store-7777"),
         demoMarkup(QStringLiteral("마크업 카페"), QStringLiteral("store-name")), false, false,
         QStringLiteral("every text of its own carries markup, which must show as written")},
    };
    for (const auto &account : _accounts) {
        // 2468 has no store id and so gets no entry here, which keeps it a new user in signIn()
        // until a store is registered.
        if (!account.storeId.isEmpty())
            _stores.insert(account.userId, account.storeJson());
    }
}

QStringList DemoData::describeCodes() const
{
    QStringList lines;
    for (const auto &account : _accounts)
        lines << account.code + QStringLiteral("  ") + account.description;
    // Written by hand to match the branches of refuseCode(); a change there has to be repeated
    // here.
    lines << QStringLiteral("0000  expired code (DEVICE_CODE_EXPIRED)")
          << QStringLiteral("1111  used code (DEVICE_CODE_USED)")
          << QStringLiteral("other four digits: DEVICE_CODE_INVALID; anything else: INVALID_DEVICE_CODE_FORMAT");
    return lines;
}

// The pointer leads into _accounts, so it is good only while that list is left unchanged. Null
// means no account has the code.
const DemoAccount *DemoData::accountOfCode(const QString &code) const
{
    for (const auto &account : _accounts) {
        if (account.code == code)
            return &account;
    }
    return nullptr;
}

const DemoAccount *DemoData::accountOfUser(const QString &userId) const
{
    for (const auto &account : _accounts) {
        // An empty id is ruled out so that it can never match an account.
        if (!userId.isEmpty() && account.userId == userId)
            return &account;
    }
    return nullptr;
}

// No refusal also promises that accountOfCode() finds the code, and both verify routes dereference
// its result on that promise. The checks run from form to meaning: "12a4" is badly formed, "0000"
// expired, "1111" used, "9999" unknown, and "1234" passes.
std::optional<DevAnswer> DemoData::refuseCode(const QJsonValue &code) const
{
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    // Never 401: a refused code is no sign of an expired session.
    if (!code.isString() || !fourDigits.match(code.toString()).hasMatch())
        return DevAnswer::error(400, QStringLiteral("INVALID_DEVICE_CODE_FORMAT"));
    const QString text = code.toString();
    if (text == u"0000")
        return DevAnswer::error(400, QStringLiteral("DEVICE_CODE_EXPIRED"));
    if (text == u"1111")
        return DevAnswer::error(409, QStringLiteral("DEVICE_CODE_USED"));
    // Must follow the two reserved codes: they belong to no account and would otherwise be
    // reported as invalid.
    if (!accountOfCode(text))
        return DevAnswer::error(404, QStringLiteral("DEVICE_CODE_INVALID"));
    return std::nullopt;
}

DevAnswer DemoData::signIn(const DemoAccount &account)
{
    // Issued before the answer is put together, so the device_id below carries _issued as it
    // stands after this call.
    const auto [accessToken, refreshToken] = issueTokens(account.userId);
    return DevAnswer::data(QJsonObject{
        {QStringLiteral("access_token"), accessToken},
        {QStringLiteral("refresh_token"), refreshToken},
        {QStringLiteral("token_type"), QStringLiteral("Bearer")},
        {QStringLiteral("expires_in"), 900},
        {QStringLiteral("user"), account.userJson()},
        // New until the user has registered a store.
        {QStringLiteral("is_new_user"), account.isNewUser && !_stores.contains(account.userId)},
        {QStringLiteral("device_id"), QStringLiteral("device-%1-%2").arg(account.code).arg(_issued)},
    });
}

// Ends a whole session, given only its access token. The token is moved to the revoked set rather
// than just forgotten.
void DemoData::revokeAccessToken(const QString &accessToken)
{
    _accessTokens.remove(accessToken);
    _accessOwners.remove(accessToken);
    _revokedAccessTokens.insert(accessToken);
    // take() reads the paired refresh token and drops the link in one step. That token has to go
    // from both tables as well, or the client could still renew a session it has ended.
    const QString refreshToken = _refreshOfAccess.take(accessToken);
    _refreshTokens.remove(refreshToken);
    _refreshOwners.remove(refreshToken);
}

// Only access tokens are expired. Refresh tokens and their owners stay, so a client can get a new
// pair from /auth/refresh without signing in again.
void DemoData::expireAccessTokens()
{
    for (const QString &token : std::as_const(_accessTokens))
        _revokedAccessTokens.insert(token);
    // Cleared only after the loop has copied each token to the revoked set.
    _accessTokens.clear();
}

void DemoData::installAuthRoutes()
{
    _server.route("POST", DevServer::api(QStringLiteral("/auth/refresh")), [this](const DevRequest &request) {
        const QString token = request.json().toObject().value(QStringLiteral("refresh_token")).toString();
        // The renewed pair belongs to the same user as the used one.
        const QString owner = _refreshOwners.take(token);
        // The owner was taken just above, before this check, because issueTokens() needs it for
        // the new pair. Its entry is gone afterwards even if the token is refused here.
        if (token.isEmpty() || !takeRefreshToken(token))
            return DevAnswer::error(401, QStringLiteral("TOKEN_INVALID"), QStringLiteral("unknown refresh token"));
        const auto [accessToken, refreshToken] = issueTokens(owner);
        return DevAnswer::data(QJsonObject{
            {QStringLiteral("access_token"), accessToken},
            {QStringLiteral("refresh_token"), refreshToken},
        });
    });

    _server.route("POST", DevServer::api(QStringLiteral("/auth/device-code/verify")), [this](const DevRequest &request) {
        const QJsonValue code = request.json().toObject().value(QStringLiteral("code"));
        if (auto refusal = refuseCode(code))
            return *refusal;
        // Safe to dereference only because refuseCode() has returned no refusal.
        const DemoAccount &account = *accountOfCode(code.toString());
        // No tokens are issued on this path. The answer describes the other device and repeats the
        // code, which the client sends on to the confirm route: 5678 ends up here, while 1234
        // signs in at once.
        if (account.playsElsewhere) {
            return DevAnswer::data(QJsonObject{
                {QStringLiteral("active_device"),
                 QJsonObject{
                     {QStringLiteral("was_playing"), true},
                     {QStringLiteral("device_info"),
                      QJsonObject{{QStringLiteral("device_type"), QStringLiteral("windows")},
                                  {QStringLiteral("os_version"), QStringLiteral("Windows 11")}}},
                     {QStringLiteral("last_heartbeat_at"),
                      QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
                 }},
                {QStringLiteral("device_code"), account.code},
            });
        }
        return signIn(account);
    });

    _server.route("POST", DevServer::api(QStringLiteral("/auth/device-code/verify/confirm")),
                  [this](const DevRequest &request) {
                      const QJsonObject body = request.json().toObject();
                      const QJsonValue code = body.value(QStringLiteral("code"));
                      // The code is checked again from scratch, as nothing from the verify request
                      // is remembered.
                      if (auto refusal = refuseCode(code))
                          return *refusal;
                      // Compared with a JSON true, so a missing key, 1 or the string "true" are
                      // all refused.
                      if (body.value(QStringLiteral("force")) != QJsonValue(true))
                          return DevAnswer::error(400, QStringLiteral("VALIDATION_ERROR"),
                                                  QStringLiteral("force must be true"));
                      // playsElsewhere is not looked at again, so a forced confirm also signs in
                      // an account that verify would have let in directly.
                      return signIn(*accountOfCode(code.toString()));
                  });

    _server.route("POST", DevServer::api(QStringLiteral("/auth/logout")), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        // Drops the seven characters of "Bearer ", so "Bearer abc" gives "abc". authorize() has to
        // accept the request first, since the header is not checked again here.
        revokeAccessToken(QString::fromLatin1(request.header("Authorization").mid(7)));
        return DevAnswer::data(QJsonObject{{QStringLiteral("logged_out"), true}});
    });

    _server.route("DELETE", DevServer::api(QStringLiteral("/auth/account")), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        // The demo accounts stay for the next try: only this session ends.
        revokeAccessToken(QString::fromLatin1(request.header("Authorization").mid(7)));
        return DevAnswer::data(QJsonObject{{QStringLiteral("deleted"), true}});
    });
}
