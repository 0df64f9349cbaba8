/*
 * Answers the app's calls for notification switches and the notification list out of state that
 * DemoData holds per user. Each route first asks authorize, which yields either a refusal to send
 * back or the user id that keys the state. Switches are kept as a user's changes and laid over the
 * defaults on reading. The list is built from the seed table the first time any route asks for it
 * and then stays, so marking as read and deleting show in later answers. Handlers that change
 * entries work through the reference notificationsOf gives them.
 */
#include "demo_data.h"
#include "demo_markup.h"
#include "dev_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The six switches of a user who never changed one.
QJsonObject defaultSwitches()
{
    // Also the list of accepted names: the PUT route refuses a switch that is not a key here, so a
    // new switch has to be added here first.
    return QJsonObject{
        {QStringLiteral("notification_enabled"), true},       {QStringLiteral("notice_notification"), true},
        {QStringLiteral("content_notification"), true},       {QStringLiteral("subscription_notification"), true},
        {QStringLiteral("marketing_notification"), true},     {QStringLiteral("night_notification_enabled"), false},
    };
}

// In seconds, because the ages end up in addSecs: 1 * day + 2 * hour is 93600.
constexpr qint64 minute = 60;
constexpr qint64 hour = 60 * minute;
constexpr qint64 day = 24 * hour;

// One entry of the demo set: how long ago it came, and whether it was read.
struct DemoNotificationSeed {
    // Compared with the notification_type query and used as the key of unread_by_type. It is read
    // as Latin-1, as is deepLinkType, so both must stay plain ASCII, while title and message are
    // read as UTF-8 and may be Korean.
    const char *type;
    const char *title;
    const char *message;
    // Counted back from the moment the user's list is first built, not from the start of the
    // server.
    qint64 ageSeconds;
    bool read;
    const char *deepLinkType;
    const char *deepLinkValue; // null: none
    const char *relatedId;     // null: none
};

// Newest first. Every type, read and unread, links of each kind, and ages
// from minutes to several weeks.
const QList<DemoNotificationSeed> &demoNotificationSeeds()
{
    // The list route does not sort, so a new row must go where its age belongs. The 30 rows fill
    // two pages at the default size of 20, and nine of them start unread.
    static const QList<DemoNotificationSeed> seeds{
        {"content_update", "새 루모리스트가 도착했어요", "비 오는 날의 재즈에 어울리는 곡들을 모았어요.", 3 * minute, false,
         "link", "lumomusic://lumolists/lumo-rainy-jazz", "lumo-rainy-jazz"},
        {"notice", "서비스 점검 안내", "12월 20일 새벽 2시부터 4시까지 서비스 점검이 있습니다.", 12 * minute, false,
         "link", "lumomusic://notices/notice-12", "notice-12"},
        {"inquiry_reply", "문의하신 내용에 답변이 등록되었어요", "재생 목록 관련 문의에 답변을 드렸어요.", 40 * minute, false,
         "app", nullptr, "inquiry-7"},
        {"marketing", "연말 프로모션", "연간 구독을 20% 할인된 가격으로 만나보세요.", 2 * hour, false,
         "link", "https://lumomusic.example/events/year-end", nullptr},
        {"subscription", "구독이 갱신되었어요", "베이직 플랜 구독이 자동으로 갱신되었습니다.", 5 * hour, true,
         "app", nullptr, "subscription-1"},
        {"app_update", "새 버전이 나왔어요", "재생 안정성이 좋아진 새 버전을 설치해 주세요.", 9 * hour, false,
         "link", "https://lumomusic.example/download", nullptr},
        {"content_update", "깊은 집중 리스트가 새로워졌어요", "작업에 몰입할 수 있는 곡 4곡이 추가되었어요.", 20 * hour, true,
         "app", nullptr, "lumo-focus"},
        {"notice", "개인정보 처리방침 개정 안내", "개인정보 처리방침이 1월 1일부터 바뀝니다.", 1 * day + 2 * hour, false,
         "app", nullptr, "notice-11"},
        {"marketing", "친구 초대 이벤트", "친구를 초대하면 한 달 무료 이용권을 드려요.", 1 * day + 8 * hour, true,
         "none", nullptr, nullptr},
        {"subscription", "결제 수단을 확인해 주세요", "다음 결제일 전에 결제 수단을 확인해 주세요.", 2 * day, false,
         "none", nullptr, nullptr},
        {"content_update", "저녁 라운지를 들어보세요", "하루를 마무리하는 라운지 음악을 준비했어요.", 2 * day + 5 * hour, false,
         "link", "lumomusic://lumolists/lumo-evening-lounge", "lumo-evening-lounge"},
        {"inquiry_reply", "문의 답변 안내", "매장 변경 문의에 답변이 등록되었습니다.", 3 * day, true,
         "link", "lumomusic://inquiries/inquiry-6", "inquiry-6"},
        {"notice", "설 연휴 고객센터 운영 안내", "연휴 기간에는 고객센터 운영 시간이 달라집니다.", 3 * day + 6 * hour, true,
         "app", nullptr, "notice-10"},
        {"app_update", "업데이트 안내", "알림 센터가 새로워졌어요.", 4 * day, true, "none", nullptr, nullptr},
        {"content_update", "봄의 클래식", "현악으로 만나는 봄 리스트를 확인해 보세요.", 5 * day, true,
         "app", nullptr, "lumo-classic-spring"},
        {"marketing", "매장 음악 설문", "설문에 참여하시면 추첨을 통해 선물을 드려요.", 6 * day, false,
         "link", "https://lumomusic.example/survey", nullptr},
        {"subscription", "무료 체험이 곧 끝나요", "무료 체험 기간이 3일 남았어요.", 6 * day + 12 * hour, true,
         "app", nullptr, "subscription-1"},
        {"notice", "새로운 기능 안내", "재생 시간 예약 기능이 추가되었습니다.", 8 * day, true,
         "link", "lumomusic://notices/notice-9", "notice-9"},
        {"content_update", "여름 팝 리스트", "밝고 활기찬 여름 노래를 모았어요.", 9 * day, true,
         "link", "lumomusic://lumolists/lumo-summer-pop", "lumo-summer-pop"},
        {"inquiry_reply", "문의 답변이 도착했어요", "결제 관련 문의에 답변을 드렸어요.", 10 * day, true,
         "app", nullptr, "inquiry-5"},
        {"app_update", "보안 업데이트", "보안이 강화된 버전이 배포되었습니다.", 12 * day, true,
         "app", nullptr, "app-update-3"},
        {"marketing", "가을 시즌 추천", "가을에 어울리는 매장 음악을 추천해 드려요.", 14 * day, true,
         "none", nullptr, nullptr},
        {"notice", "이용약관 변경 안내", "서비스 이용약관 일부가 변경되었습니다.", 16 * day, true,
         "app", nullptr, "notice-8"},
        {"content_update", "아침 카페 리스트 업데이트", "하루를 여는 따뜻한 어쿠스틱 곡이 늘었어요.", 18 * day, true,
         "app", nullptr, "lumo-morning-cafe"},
        {"subscription", "구독이 시작되었어요", "베이직 플랜 구독을 시작했습니다.", 21 * day, true,
         "link", "lumomusic://subscription", nullptr},
        {"inquiry_reply", "문의 답변 안내", "기기 등록 문의에 답변이 등록되었습니다.", 24 * day, true,
         "none", nullptr, "inquiry-4"},
        {"marketing", "첫 구독 혜택", "첫 구독 고객에게 드리는 혜택을 확인해 보세요.", 27 * day, true,
         "link", "lumomusic://promotion", nullptr},
        {"app_update", "데스크톱 앱 출시", "루모뮤직을 데스크톱에서도 만나보세요.", 30 * day, true,
         "none", nullptr, nullptr},
        {"notice", "루모뮤직에 오신 것을 환영해요", "매장에 어울리는 음악을 지금 바로 들어보세요.", 35 * day, true,
         "app", nullptr, "notice-7"},
        {"content_update", "이번 주 추천", "카페에 어울리는 음악 테마가 새로 열렸어요.", 40 * day, true,
         "none", nullptr, nullptr},
    };
    return seeds;
}

// Converted to UTC first so that the text ends in Z and carries no local offset.
QString isoText(const QDateTime &dateTime)
{
    return dateTime.toUTC().toString(Qt::ISODateWithMs);
}

// The id in the path's segment at position (after "/api/v1/notifications" at 3), decoded.
QString segment(const DevRequest &request, int position)
{
    // For "/api/v1/notifications/notification-30/read" the parts are api, v1, notifications,
    // notification-30 and read, so position 3 is the id. Skipping empty parts drops the one before
    // the leading slash, which would shift the count by one. Decoding comes after the split, so an
    // escaped slash cannot add a segment. A position past the end gives an empty id, which matches
    // no entry.
    const QStringList segments = request.path.split(u'/', Qt::SkipEmptyParts);
    return QUrl::fromPercentEncoding(segments.value(position).toUtf8());
}

// Shared by the read and delete routes, so an unknown id gets the same answer from both.
DevAnswer notificationNotFound()
{
    return DevAnswer::error(404, u"NOTIFICATION_NOT_FOUND"_s, u"no such notification"_s);
}

// A positive whole number from the query, or the fallback when it is absent;
// none when it is given but not one.
std::optional<qint64> positiveQueryNumber(const QUrlQuery &query, const QString &key, qint64 fallback)
{
    // Absent and empty differ: without "page" the fallback counts, but "page=" is present, fails
    // to parse and gives none.
    if (!query.hasQueryItem(key))
        return fallback;
    bool ok = false;
    const qint64 number = query.queryItemValue(key).toLongLong(&ok);
    // The flag is false for text, fractions and numbers too large for 64 bits; the second test
    // turns away 0 and negatives, which toLongLong accepts.
    if (!ok || number < 1)
        return std::nullopt;
    return number;
}

} // namespace

// An unset optional is written as an explicit null, so the object has the same keys for every
// notification. is_read is derived from readAt rather than stored, so the two cannot disagree.
QJsonObject DemoNotification::toJson() const
{
    QJsonObject json{
        {u"notification_id"_s, id},
        {u"notification_type"_s, type},
        {u"title"_s, title},
        {u"message"_s, message},
        {u"is_read"_s, readAt.has_value()},
        {u"related_id"_s, relatedId ? QJsonValue(*relatedId) : QJsonValue::Null},
        {u"deep_link_type"_s, deepLinkType},
        {u"deep_link_value"_s, deepLinkValue ? QJsonValue(*deepLinkValue) : QJsonValue::Null},
        {u"created_at"_s, isoText(createdAt)},
        {u"read_at"_s, readAt ? QJsonValue(isoText(*readAt)) : QJsonValue::Null},
    };
    return json;
}

// Finds the user's list or builds it on the first call. The reference leads into _notifications
// itself, so edits through it last; do not hold it across a call that may add another user's list,
// since an insertion can move the entries.
QList<DemoNotification> &DemoData::notificationsOf(const QString &userId)
{
    auto found = _notifications.find(userId);
    if (found != _notifications.end())
        return *found;
    QList<DemoNotification> list;
    // A token of nobody owns no notifications.
    if (!userId.isEmpty()) {
        // Taken once before the loop, so the gaps between entries are exactly those of the seed
        // table.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QList<DemoNotificationSeed> &seeds = demoNotificationSeeds();
        for (qsizetype i = 0; i < seeds.size(); ++i) {
            const DemoNotificationSeed &seed = seeds.at(i);
            DemoNotification notification;
            // Numbers run down with age: of 30 seeds the newest is notification-30 and the oldest
            // notification-1. A seed added at the top therefore leaves the ids of the others as
            // they were.
            notification.id = u"notification-%1"_s.arg(seeds.size() - i);
            notification.type = QLatin1String(seed.type);
            notification.title = QString::fromUtf8(seed.title);
            notification.message = QString::fromUtf8(seed.message);
            notification.deepLinkType = QLatin1String(seed.deepLinkType);
            if (seed.deepLinkValue)
                notification.deepLinkValue = QString::fromUtf8(seed.deepLinkValue);
            if (seed.relatedId)
                notification.relatedId = QString::fromUtf8(seed.relatedId);
            notification.createdAt = now.addSecs(-seed.ageSeconds);
            // Read ten minutes after it came. A seed marked read must be older than that, or its
            // read time would lie in the future; the youngest one is five hours old.
            if (seed.read)
                notification.readAt = notification.createdAt.addSecs(10 * minute);
            list << notification;
        }
        // Only the newest entry's texts are replaced for the markup account; its id, type, links
        // and times stay those of the seed.
        if (userId == demoMarkupUserId && !list.isEmpty()) {
            list.first().title = demoMarkup(u"새 소식"_s, u"notification-title"_s);
            list.first().message = demoMarkup(u"알림 내용"_s, u"notification-message"_s);
        }
    }
    // insert gives an iterator to the stored entry, so the caller gets the held list and not the
    // local one. The empty list of an empty user id is stored the same way.
    return *_notifications.insert(userId, list);
}

// The handlers capture this, so the DemoData object has to outlive the routes it installs.
void DemoData::installNotificationRoutes()
{
    const QString path = DevServer::api(QStringLiteral("/notification-settings"));

    _server.route("GET", path, [this](const DevRequest &request) {
        const auto user = authorize(request);
        // The variant holds a refusal or a user id. This return has to come before
        // std::get<QString>, which throws when the variant holds the refusal.
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        // Defaults first, then the user's changes over them, so a user without an entry gets the
        // plain defaults and the answer always has all the switches.
        QJsonObject switches = defaultSwitches();
        const QJsonObject changed = _notificationSettings.value(std::get<QString>(user));
        for (auto it = changed.begin(); it != changed.end(); ++it)
            switches.insert(it.key(), it.value());
        return DevAnswer::data(switches);
    });

    // Full or partial: only the known switches given as flags are taken.
    _server.route("PUT", path, [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        const QJsonValue body = request.json();
        if (!body.isObject())
            return DevAnswer::error(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("body is not an object"));
        const QJsonObject given = body.toObject();
        const QJsonObject known = defaultSwitches();
        // The whole body is checked before anything is stored, so one bad switch leaves the others
        // unchanged too. An empty object passes and changes nothing.
        for (auto it = given.begin(); it != given.end(); ++it) {
            if (!known.contains(it.key()) || !it.value().isBool())
                return DevAnswer::error(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("bad switch ") + it.key());
        }
        // operator[] creates the entry at a user's first change, and the loop merges into it, so
        // switches set by earlier requests and not named now keep their values.
        QJsonObject &changed = _notificationSettings[std::get<QString>(user)];
        for (auto it = given.begin(); it != given.end(); ++it)
            changed.insert(it.key(), it.value());
        return DevAnswer::data(QJsonObject{});
    });

    // The list, newest first: "page" from 1 and "size" (20 unless given),
    // of one type when "notification_type" is given.
    _server.route("GET", DevServer::api(u"/notifications"_s), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        const std::optional<qint64> page = positiveQueryNumber(request.query, u"page"_s, 1);
        const std::optional<qint64> size = positiveQueryNumber(request.query, u"size"_s, 20);
        // The two presence tests come first because *size may only be read when there is a value.
        // Sizes from 1 to 100 are accepted.
        if (!page || !size || *size > 100)
            return DevAnswer::error(400, u"VALIDATION_ERROR"_s, u"bad page or size"_s);
        const QString type = request.query.queryItemValue(u"notification_type"_s, QUrl::FullyDecoded);
        QList<DemoNotification> shown;
        // Filtering comes before paging, so the totals and page numbers below count only the
        // requested type. A type that no entry has gives an empty list, not an error.
        for (const DemoNotification &notification : notificationsOf(std::get<QString>(user))) {
            if (type.isEmpty() || notification.type == type)
                shown << notification;
        }
        const qint64 total = shown.size();
        // Rounds up: 30 entries at size 20 give 49 / 20 = 2 pages, and no entries give 19 / 20 =
        // 0.
        const qint64 totalPages = (total + *size - 1) / *size;
        QJsonArray rows;
        // Page 2 at size 20 covers indexes 20 to 29 of 30 entries, the upper bound being cut to
        // the total. A page just past the last starts at or beyond the total and yields no rows.
        for (qint64 i = (*page - 1) * *size; i < std::min(total, *page * *size); ++i)
            rows << shown.at(i).toJson();
        const QJsonObject pagination{
            {u"current_page"_s, *page},
            {u"has_next"_s, *page < totalPages},
            {u"total_pages"_s, totalPages},
            {u"total_count"_s, total},
        };
        return DevAnswer::data(QJsonObject{{u"notifications"_s, rows}, {u"pagination"_s, pagination}});
    });

    _server.route("GET", DevServer::api(u"/notifications/unread-count"_s), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        qint64 total = 0;
        QJsonObject byType;
        for (const DemoNotification &notification : notificationsOf(std::get<QString>(user))) {
            if (notification.readAt)
                continue;
            ++total;
            // A type not yet counted reads as 0, so its first unread entry makes it 1. Types with
            // nothing unread do not appear; an untouched list gives 9 in total, 2 of them notices.
            byType.insert(notification.type, byType.value(notification.type).toInteger() + 1);
        }
        return DevAnswer::data(QJsonObject{{u"total_unread_count"_s, total}, {u"unread_by_type"_s, byType}});
    });

    _server.route("PUT", DevServer::api(u"/notifications/*/read"_s), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        const QString id = segment(request, 3);
        for (DemoNotification &notification : notificationsOf(std::get<QString>(user))) {
            if (notification.id != id)
                continue;
            // A repeated request keeps the first read time and still answers with the
            // notification.
            if (!notification.readAt)
                notification.readAt = QDateTime::currentDateTimeUtc();
            return DevAnswer::data(notification.toJson());
        }
        return notificationNotFound();
    });

    _server.route("PUT", DevServer::api(u"/notifications/read-all"_s), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        // One time for the whole batch, so entries marked together carry the same read_at. Those
        // already read keep their own time and are not counted.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        qint64 updated = 0;
        for (DemoNotification &notification : notificationsOf(std::get<QString>(user))) {
            if (notification.readAt)
                continue;
            notification.readAt = now;
            ++updated;
        }
        return DevAnswer::data(QJsonObject{{u"updated_count"_s, updated}});
    });

    _server.route("DELETE", DevServer::api(u"/notifications/*"_s), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        const QString id = segment(request, 3);
        // Taken by reference, since removing from a copy would leave the stored list as it was.
        QList<DemoNotification> &list = notificationsOf(std::get<QString>(user));
        // removeIf gives the number removed, so 0 means the id is unknown; deleting the same id
        // twice ends in the 404.
        if (!list.removeIf([&id](const DemoNotification &notification) { return notification.id == id; }))
            return notificationNotFound();
        return DevAnswer::data(QJsonObject{{u"notification_id"_s, id}});
    });
}
