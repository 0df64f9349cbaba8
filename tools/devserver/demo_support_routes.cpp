/*
 * Serves the FAQ and the notices from fixed tables, and the inquiries from a list per user held in
 * _inquiries. Each handler first calls authorize() and returns a refusal unchanged; after that it
 * turns table entries or stored objects into JSON, and the notice and inquiry lists go through
 * pagedList(). A user's inquiries are seeded on first use by inquiriesOf(), so reading and posting
 * start from the same list. A posted inquiry goes to the front of it, and the list route relies on
 * that order because it does not sort.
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

// The codes a posted inquiry may carry, compared exactly and with case. The FAQ table uses the
// first four, so filtering the FAQ by "etc" gives an empty list.
const QStringList categoryCodes{u"usage"_s, u"pricing"_s, u"support"_s, u"recommendation"_s, u"etc"_s};

// Converting to UTC first makes the text end in "Z", like the fixed dates of the demo data.
QString isoText(const QDateTime &dateTime)
{
    return dateTime.toUTC().toString(Qt::ISODateWithMs);
}

// The id segment after "/api/v1/notices" or "/api/v1/inquiries", decoded.
QString idSegment(const DevRequest &request)
{
    // "/api/v1/notices/notice-8" splits into api, v1, notices and notice-8, so the id has index 3.
    // value() gives an empty string when there is no such segment. Decoding follows the split, so
    // a slash that it yields stays inside the id.
    const QStringList segments = request.path.split(u'/', Qt::SkipEmptyParts);
    return QUrl::fromPercentEncoding(segments.value(3).toUtf8());
}

// A positive number from the query, or the fallback.
int queryNumber(const DevRequest &request, const QString &key, int fallback)
{
    bool ok = false;
    // A missing key, text such as "abc" and a number too large for int all leave ok false; "0" and
    // "-3" parse but fail the check for a positive number. No request is refused over its paging.
    const int number = request.query.queryItemValue(key).toInt(&ok);
    return ok && number > 0 ? number : fallback;
}

// A list body with its paging: {"data": [...], "pagination": {...}}.
DevAnswer pagedList(const DevRequest &request, const QList<QJsonObject> &rows)
{
    const int page = queryNumber(request, u"page"_s, 1);
    const int limit = queryNumber(request, u"limit"_s, 20);
    QJsonArray data;
    // Page 2 with a limit of 20 starts at index 20. The product is computed as qsizetype, wider
    // than int on 64-bit systems, so that a large page number does not overflow there. A page past
    // the end gives an empty list, still with the true total.
    for (qsizetype i = qsizetype(page - 1) * limit; i < rows.size() && data.size() < limit; ++i)
        data.append(rows.at(i));
    // Rounds up: 9 rows with a limit of 4 give (9 + 3) / 4 = 3 pages, and no rows give 0 pages.
    const int totalPages = int((rows.size() + limit - 1) / limit);
    const QJsonObject pagination{{u"page"_s, page}, {u"limit"_s, limit}, {u"total"_s, int(rows.size())},
                                 {u"total_pages"_s, totalPages}};
    // Uses json() because the pagination sits beside "data"; DevAnswer::data() would wrap both in
    // a second envelope.
    return DevAnswer::json(200, QJsonObject{{u"data"_s, data}, {u"pagination"_s, pagination}});
}

// Holds no id: the handler derives it from the entry's place in the table.
struct DemoFaq {
    const char *category;
    const char16_t *question;
    const char16_t *answer;
};

// The order is part of the answers: the first entry becomes faq-1 with sort_order 1. An entry
// added in the middle renumbers those after it.
const DemoFaq demoFaqs[] = {
    {"usage", u"매장 음악은 어떻게 틀 수 있나요?", u"홈 화면에서 마음에 드는 루모리스트를 고르고 재생 버튼을 누르면 매장 음악이 바로 시작됩니다."},
    {"usage", u"여러 기기에서 동시에 재생할 수 있나요?", u"한 계정은 한 기기에서만 재생할 수 있습니다. 다른 기기에서 로그인하면 이전 기기의 재생이 멈춥니다."},
    {"usage", u"영업 시간에 맞춰 자동으로 재생되나요?", u"설정의 재생 일정에서 시작과 종료 시각을 정하면 그 시간에 맞춰 자동으로 재생하고 멈춥니다."},
    {"pricing", u"요금제는 어떤 것이 있나요?", u"월간 요금제와 연간 요금제가 있으며, 처음 가입하면 무료 체험을 이용할 수 있습니다."},
    {"pricing", u"결제 수단을 바꾸고 싶어요.", u"웹사이트의 내 구독 메뉴에서 결제 수단을 바꿀 수 있습니다."},
    {"pricing", u"환불은 어떻게 받나요?", u"결제 후 7일 안에 재생 기록이 없으면 전액 환불됩니다. 1:1 문의로 요청해주세요."},
    {"support", u"음악이 끊기거나 재생되지 않아요.", u"인터넷 연결을 확인한 뒤 앱을 다시 시작해주세요. 계속되면 1:1 문의로 알려주세요."},
    {"support", u"소리가 너무 작게 들려요.", u"기기의 음량과 앱의 음량을 함께 확인해주세요. 외부 스피커를 쓰면 스피커의 음량도 확인해주세요."},
    {"support", u"로그인이 자꾸 풀려요.", u"다른 기기에서 같은 계정으로 로그인하면 이전 기기는 로그아웃됩니다."},
    {"recommendation", u"음악은 어떻게 추천되나요?", u"매장의 업종과 선택한 분위기, 재생 기록을 바탕으로 어울리는 곡을 추천합니다."},
    {"recommendation", u"원하는 곡을 직접 고를 수 있나요?", u"내 앨범을 만들어 원하는 곡만 모아 재생할 수 있습니다."},
    {"recommendation", u"저작권 걱정 없이 틀어도 되나요?", u"루모뮤직의 모든 곡은 매장에서 틀 수 있도록 이용 허락을 받은 곡입니다."},
    // Markup in a question and an answer, which show as written.
    {"usage", u"<img src=\"{{origin}}/markup/faq-question.png\"><b>태그</b>가 보이나요?",
     u"<img src=\"{{origin}}/markup/faq-answer.png\"><b>굵게</b> &amp; 그대로 보입니다."},
};

// createdAt is compared as text when sorting, so each value must keep the same form, in UTC and
// with the same number of digits; then text order is time order.
struct DemoNotice {
    const char *id;
    const char16_t *title;
    const char *category;
    bool pinned;
    const char *createdAt;
    const char16_t *content;
};

// The list route sorts these, so their order here matters only between entries with equal pinning
// and time. The pinned notice-7 and notice-8 come first, then notice-9, which has the latest date
// of the others.
const DemoNotice demoNotices[] = {
    {"notice-8", u"[필독] 서비스 이용약관 개정 안내", "policy", true, "2026-11-20T09:00:00Z",
     u"<p>서비스 이용약관이 <b>2026년 12월 1일</b>부터 바뀝니다.</p>"
     u"<ul><li>구독 해지 절차 안내 보완</li><li>개인정보 보관 기간 명시</li></ul>"
     u"<p>자세한 내용은 <a href=\"https://lumomusic.example/terms\">이용약관 페이지</a>에서 확인해주세요.</p>"},
    {"notice-7", u"연말 정기 점검 안내", "maintenance", true, "2026-12-10T01:00:00Z",
     u"<p>12월 28일 새벽 2시부터 4시까지 <b>정기 점검</b>이 있습니다.</p>"
     u"<p>점검 중에는 새 곡을 불러올 수 없으며, 이미 받은 곡은 계속 재생됩니다.</p>"},
    {"notice-6", u"겨울 시즌 루모리스트가 추가되었습니다", "update", false, "2026-12-05T03:00:00Z",
     u"<p>따뜻한 겨울 분위기의 루모리스트 <b>12개</b>를 새로 준비했습니다.</p>"
     u"<ul><li>크리스마스 카페</li><li>눈 오는 저녁의 재즈</li><li>연말 파티</li></ul>"},
    {"notice-5", u"데스크톱 배경 모드가 나왔습니다", "update", false, "2026-11-02T05:30:00Z",
     u"<p>매장 화면에 음악과 어울리는 배경을 띄우는 <b>배경 모드</b>를 써보세요.</p>"
     u"<p>설정에서 켤 수 있습니다.</p>"},
    {"notice-4", u"결제 시스템 변경 안내", "payment", false, "2026-10-15T00:00:00Z",
     u"<p>더 안전한 결제를 위해 결제 시스템을 바꿉니다.</p>"
     u"<p>기존 구독은 <b>그대로 유지</b>되며 따로 하실 일은 없습니다.</p>"},
    {"notice-3", u"추석 연휴 고객센터 운영 안내", "support", false, "2026-09-20T02:00:00Z",
     u"<p>추석 연휴 동안 고객센터 전화 상담을 쉽니다.</p>"
     u"<ul><li>1:1 문의는 연휴 뒤 차례로 답변드립니다.</li><li>앱의 재생은 평소와 같습니다.</li></ul>"},
    {"notice-2", u"재생 일정 기능 개선", "update", false, "2026-08-01T06:00:00Z",
     u"<p>요일별로 다른 재생 일정을 정할 수 있게 되었습니다.</p>"
     u"<p>자세한 사용법은 <a href=\"https://lumomusic.example/guide/schedule\">사용 안내</a>를 참고해주세요.</p>"},
    // Markup in the title and the category, which show as written, and a
    // picture in the body, which the body loses.
    {"notice-9", u"<img src=\"{{origin}}/markup/notice-title.png\"><b>새 소식</b> &amp; 안내",
     "<img src=\"{{origin}}/markup/notice-category.png\"><b>update</b>", false,
     "2026-12-11T00:00:00Z",
     u"<p><img src=\"{{origin}}/markup/notice-body.png\">본문의 <b>그림</b>은 불러오지 않습니다.</p>"},
    {"notice-1", u"루모뮤직 서비스를 시작합니다", "general", false, "2026-06-01T00:00:00Z",
     u"<p>매장을 위한 음악 서비스 <b>루모뮤직</b>을 시작합니다.</p><p>많은 이용 부탁드립니다.</p>"},
};

// Shared by the list and the detail, so both show the same fields; the detail route adds the
// content itself.
QJsonObject noticeRow(const DemoNotice &notice)
{
    return {
        {u"notice_id"_s, QLatin1String(notice.id)},
        {u"title"_s, QString::fromUtf16(notice.title)},
        {u"category"_s, QLatin1String(notice.category)},
        {u"is_pinned"_s, notice.pinned},
        {u"created_at"_s, QLatin1String(notice.createdAt)},
    };
}

// The inquiry as a list row: the detail without its texts.
QJsonObject inquiryRow(const QJsonObject &inquiry)
{
    // A key that the inquiry lacks is left out of the row, since inserting an undefined value adds
    // nothing.
    QJsonObject row;
    for (const char *key : {"inquiry_id", "category", "title", "inquiry_status", "created_at"})
        row.insert(QLatin1String(key), inquiry.value(QLatin1String(key)));
    return row;
}

// Every account starts with one answered inquiry and one still waiting; the
// markup account's answered one carries markup in each of its texts.
QList<QJsonObject> demoInquiries(const QString &userId)
{
    // The user id in the prefix keeps the seeded inquiry ids of different accounts apart.
    const QString prefix = u"inquiry-"_s + (userId.isEmpty() ? u"nobody"_s : userId);
    if (userId == demoMarkupUserId) {
        return {QJsonObject{
            {u"inquiry_id"_s, prefix + u"-1"_s},
            {u"category"_s, u"etc"_s},
            {u"title"_s, demoMarkup(u"문의 제목"_s, u"inquiry-title"_s)},
            {u"content"_s, demoMarkup(u"문의 내용"_s, u"inquiry-content"_s)},
            {u"inquiry_status"_s, u"replied"_s},
            {u"reply_content"_s, demoMarkup(u"답변"_s, u"inquiry-reply"_s)},
            {u"replied_at"_s, u"2026-11-26T01:10:00Z"_s},
            {u"created_at"_s, u"2026-11-25T08:00:00Z"_s},
        }};
    }
    // Newest first, the order in which the list route sends them.
    return {
        QJsonObject{
            {u"inquiry_id"_s, prefix + u"-2"_s},
            {u"category"_s, u"support"_s},
            {u"title"_s, u"오후마다 음악이 잠깐씩 끊겨요"_s},
            {u"content"_s, u"매일 오후 3시쯤 음악이 몇 초씩 끊깁니다. 확인 부탁드립니다."_s},
            {u"inquiry_status"_s, u"pending"_s},
            {u"created_at"_s, u"2026-12-08T05:20:00Z"_s},
        },
        QJsonObject{
            {u"inquiry_id"_s, prefix + u"-1"_s},
            {u"category"_s, u"pricing"_s},
            {u"title"_s, u"연간 요금제로 바꾸고 싶어요"_s},
            {u"content"_s, u"지금 월간 요금제를 쓰고 있는데 연간으로 바꾸면 남은 기간은 어떻게 되나요?"_s},
            {u"reply_email"_s, u"owner@example.com"_s},
            {u"inquiry_status"_s, u"replied"_s},
            {u"reply_content"_s, u"안녕하세요, 루모뮤직입니다. 남은 기간만큼 연간 요금에서 빼드립니다. 감사합니다."_s},
            {u"replied_at"_s, u"2026-11-26T01:10:00Z"_s},
            {u"created_at"_s, u"2026-11-25T08:00:00Z"_s},
        },
    };
}

// Also the answer for a field that is present but blank or not a string.
DevAnswer missingField(const char *field)
{
    return DevAnswer::error(400, u"VALIDATION_ERROR"_s, QLatin1String(field) + u" is required"_s);
}

} // namespace

// Returns the stored list itself, not a copy, so that what a caller prepends is kept. Seeding
// happens only while the user has no list; without that check each call would replace the posted
// inquiries with the demo ones.
QList<QJsonObject> &DemoData::inquiriesOf(const QString &userId)
{
    if (!_inquiries.contains(userId))
        _inquiries.insert(userId, demoInquiries(userId));
    return _inquiries[userId];
}

// authorize() gives either a refusal to send back or the user's id, so std::get<QString> is valid
// only after the refusal check. The handlers capture this, so the object must live as long as they
// can be called.
void DemoData::installSupportRoutes()
{
    _server.route("GET", DevServer::api(u"/faq"_s), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        const QString category = request.query.queryItemValue(u"category"_s);
        QJsonArray data;
        int order = 0;
        for (const DemoFaq &faq : demoFaqs) {
            // Counted before the filter, so an entry keeps its number whatever the query:
            // category=pricing gives faq-4, faq-5 and faq-6, not 1 to 3.
            ++order;
            if (!category.isEmpty() && category != QLatin1String(faq.category))
                continue;
            data.append(QJsonObject{
                {u"faq_id"_s, QStringLiteral("faq-%1").arg(order)},
                {u"category"_s, QLatin1String(faq.category)},
                {u"question"_s, QString::fromUtf16(faq.question)},
                {u"answer"_s, QString::fromUtf16(faq.answer)},
                {u"sort_order"_s, order},
            });
        }
        return DevAnswer::json(200, QJsonObject{{u"data"_s, data}});
    });

    // Pinned notices first, then the newest; the search looks at the title
    // and the body.
    _server.route("GET", DevServer::api(u"/notices"_s), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        // Full decoding is needed to compare with the plain text of the table; the default form
        // would leave a percent sign as "%25".
        const QString search = request.query.queryItemValue(u"search"_s, QUrl::FullyDecoded);
        QList<const DemoNotice *> found;
        for (const DemoNotice &notice : demoNotices) {
            const bool matches = search.isEmpty() || QString::fromUtf16(notice.title).contains(search, Qt::CaseInsensitive)
                || QString::fromUtf16(notice.content).contains(search, Qt::CaseInsensitive);
            if (matches)
                found << &notice;
        }
        // When the pinning differs, the pinned one goes first; otherwise the later date does.
        // Equal entries compare false both ways, as the sort requires, and keep their table order.
        std::stable_sort(found.begin(), found.end(), [](const DemoNotice *a, const DemoNotice *b) {
            if (a->pinned != b->pinned)
                return a->pinned;
            return qstrcmp(a->createdAt, b->createdAt) > 0;
        });
        QList<QJsonObject> rows;
        for (const DemoNotice *notice : found)
            rows << noticeRow(*notice);
        // Paging comes after the search and the sort, so the total counts the matches and not the
        // whole table.
        return pagedList(request, rows);
    });

    _server.route("GET", DevServer::api(u"/notices/*"_s), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        const QString noticeId = idSegment(request);
        for (const DemoNotice &notice : demoNotices) {
            // The id must match exactly; an empty one matches no entry and ends in the 404 below.
            if (noticeId == QLatin1String(notice.id)) {
                QJsonObject detail = noticeRow(notice);
                detail.insert(u"content"_s, QString::fromUtf16(notice.content));
                return DevAnswer::data(detail);
            }
        }
        return DevAnswer::error(404, u"NOTICE_NOT_FOUND"_s, u"no such notice"_s);
    });

    _server.route("GET", DevServer::api(u"/inquiries"_s), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        QList<QJsonObject> rows;
        for (const QJsonObject &inquiry : inquiriesOf(std::get<QString>(user)))
            rows << inquiryRow(inquiry);
        return pagedList(request, rows);
    });

    _server.route("GET", DevServer::api(u"/inquiries/*"_s), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        const QString inquiryId = idSegment(request);
        // Only the caller's own list is searched, so the id of another account's inquiry gets the
        // same 404 as an unknown one.
        for (const QJsonObject &inquiry : inquiriesOf(std::get<QString>(user))) {
            if (inquiry.value(u"inquiry_id"_s).toString() == inquiryId)
                return DevAnswer::data(inquiry);
        }
        return DevAnswer::error(404, u"INQUIRY_NOT_FOUND"_s, u"no such inquiry"_s);
    });

    _server.route("POST", DevServer::api(u"/inquiries"_s), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        // A body that is not a JSON object becomes an empty object and so fails at the category.
        // The checks run in the order category, title, content, and the first failure is the one
        // reported. Nothing is stored or counted before all three pass.
        const QJsonObject body = request.json().toObject();
        const QJsonValue category = body.value(u"category"_s);
        if (!category.isString() || !categoryCodes.contains(category.toString()))
            return DevAnswer::error(400, u"VALIDATION_ERROR"_s, u"category is not a known code"_s);
        const QJsonValue title = body.value(u"title"_s);
        if (!title.isString() || title.toString().trimmed().isEmpty())
            return missingField("title");
        const QJsonValue content = body.value(u"content"_s);
        if (!content.isString() || content.toString().trimmed().isEmpty())
            return missingField("content");

        // One counter serves all users, so ids of new inquiries do not repeat between accounts.
        // Title and content are stored trimmed.
        QJsonObject inquiry{
            {u"inquiry_id"_s, QStringLiteral("inquiry-new-%1").arg(++_createdInquiries)},
            {u"category"_s, category},
            {u"title"_s, title.toString().trimmed()},
            {u"content"_s, content.toString().trimmed()},
            {u"inquiry_status"_s, u"pending"_s},
            {u"created_at"_s, isoText(QDateTime::currentDateTimeUtc())},
        };
        // Optional: a missing, empty or non-string address leaves the key out and does not fail
        // the request.
        const QJsonValue replyEmail = body.value(u"reply_email"_s);
        if (replyEmail.isString() && !replyEmail.toString().isEmpty())
            inquiry.insert(u"reply_email"_s, replyEmail);
        // inquiriesOf() seeds the list before the insertion, so even a user's first post lands
        // above the demo inquiries.
        inquiriesOf(std::get<QString>(user)).prepend(inquiry);
        // The answer is the list row without the content; the detail route returns the full
        // inquiry.
        return DevAnswer::data(inquiryRow(inquiry), 201);
    });
}
