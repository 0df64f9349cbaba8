/*
 * Turns the JSON body of the FAQ list into values: the rows are first checked to be objects, then
 * read one by one in the order they arrive, and an exception from one row leaves the caller
 * without a partial list.
 */
#include "models/support_faq.h"

#include "models/support_pagination.h"
#include "utils/json_reader.h"

using namespace Qt::StringLiterals;

FaqItemResponse FaqItemResponse::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"faq"_s);
    FaqItemResponse item;
    item.faqId = reader.text(u"faq_id"_s);
    item.category = reader.textOr(u"category"_s, QString());
    item.question = reader.textOr(u"question"_s, QString());
    item.answer = reader.textOr(u"answer"_s, QString());
    item.sortOrder = reader.optionalCount(u"sort_order"_s);
    return item;
}

FaqListResponse FaqListResponse::fromJson(const QJsonObject &json)
{
    FaqListResponse list;
    for (const QJsonObject &row : readSupportRows(JsonReader(json, u"faq list"_s), "faq"))
        list.data << FaqItemResponse::fromJson(row);
    return list;
}
