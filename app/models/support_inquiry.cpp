/*
 * Reads the JSON of the inquiry list, of one inquiry and of a newly created one, and writes the
 * body that creates one. The readers go member by member through a JsonReader, insist on the id
 * alone, and give the other members a default or leave them unset. An exception from a row or from
 * the paging ends the list reader without a result, so no caller holds half a list.
 */
#include "models/support_inquiry.h"

#include "utils/display_date.h"
#include "utils/json_reader.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Shared by the list row and the detail, so that an inquiry without a status reads the same in
// both.
const QString pending = u"pending"_s;

} // namespace

InquiryItem InquiryItem::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"inquiry"_s);
    InquiryItem item;
    item.inquiryId = reader.text(u"inquiry_id"_s);
    item.category = reader.textOr(u"category"_s, QString());
    item.title = reader.textOr(u"title"_s, QString());
    item.inquiryStatus = reader.textOr(u"inquiry_status"_s, pending);
    item.createdAt = reader.textOr(u"created_at"_s, QString());
    return item;
}

QString InquiryItem::dateText() const
{
    return displayDate(createdAt);
}

InquiryListResponse InquiryListResponse::fromJson(const QJsonObject &json)
{
    const JsonReader body(json, u"inquiry list"_s);
    InquiryListResponse list;
    for (const QJsonObject &row : readSupportRows(body, "inquiry"))
        list.data << InquiryItem::fromJson(row);
    list.pagination = readSupportPagination(body);
    return list;
}

InquiryDetailResponse InquiryDetailResponse::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"inquiry"_s);
    InquiryDetailResponse detail;
    detail.inquiryId = reader.text(u"inquiry_id"_s);
    detail.category = reader.textOr(u"category"_s, QString());
    detail.title = reader.textOr(u"title"_s, QString());
    detail.content = reader.textOr(u"content"_s, QString());
    detail.replyEmail = reader.optionalText(u"reply_email"_s);
    detail.inquiryStatus = reader.textOr(u"inquiry_status"_s, pending);
    detail.replyContent = reader.optionalText(u"reply_content"_s);
    detail.repliedAt = reader.optionalText(u"replied_at"_s);
    detail.createdAt = reader.textOr(u"created_at"_s, QString());
    return detail;
}

QJsonObject CreateInquiryRequest::toJson() const
{
    QJsonObject json{
        {u"category"_s, category},
        {u"title"_s, title},
        {u"content"_s, content},
    };
    // An unset address and an empty one are sent alike, by leaving the member out: a blank form
    // field gives three members, not four.
    if (replyEmail && !replyEmail->isEmpty())
        json.insert(u"reply_email"_s, *replyEmail);
    return json;
}

CreateInquiryResponse CreateInquiryResponse::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"created inquiry"_s);
    CreateInquiryResponse created;
    created.inquiryId = reader.text(u"inquiry_id"_s);
    // Absent members stay unset here instead of turning into defaults, so a missing status is not
    // taken for a pending one.
    created.category = reader.optionalText(u"category"_s);
    created.title = reader.optionalText(u"title"_s);
    created.inquiryStatus = reader.optionalText(u"inquiry_status"_s);
    created.createdAt = reader.optionalText(u"created_at"_s);
    return created;
}
