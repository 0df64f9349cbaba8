/*
 * Reads the JSON of the notice list and of a single notice into values, and formats a row's
 * creation date when it is asked for.
 */
#include "models/support_notice.h"

#include "utils/display_date.h"
#include "utils/json_reader.h"

using namespace Qt::StringLiterals;

NoticeItem NoticeItem::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"notice"_s);
    NoticeItem item;
    item.noticeId = reader.text(u"notice_id"_s);
    item.title = reader.text(u"title"_s);
    item.category = reader.textOr(u"category"_s, QString());
    item.isPinned = reader.lenientFlag(u"is_pinned"_s);
    item.createdAt = reader.textOr(u"created_at"_s, QString());
    return item;
}

QString NoticeItem::dateText() const
{
    return displayDate(createdAt);
}

NoticeListResponse NoticeListResponse::fromJson(const QJsonObject &json)
{
    const JsonReader body(json, u"notice list"_s);
    NoticeListResponse list;
    for (const QJsonObject &row : readSupportRows(body, "notice"))
        list.data << NoticeItem::fromJson(row);
    // Read from the same body as the rows but after them: if both are malformed, the error about
    // the rows is the one the caller sees.
    list.pagination = readSupportPagination(body);
    return list;
}

NoticeDetailResponse NoticeDetailResponse::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"notice"_s);
    NoticeDetailResponse detail;
    detail.noticeId = reader.text(u"notice_id"_s);
    detail.title = reader.text(u"title"_s);
    detail.content = reader.textOr(u"content"_s, QString());
    // Stays unset when absent, whereas a list row turns the same absence into an empty text.
    detail.category = reader.optionalText(u"category"_s);
    detail.isPinned = reader.lenientFlag(u"is_pinned"_s);
    detail.createdAt = reader.textOr(u"created_at"_s, QString());
    return detail;
}

