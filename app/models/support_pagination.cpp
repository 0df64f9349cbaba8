/*
 * Splits the body of a support list into row objects, which the list readers turn into their own
 * types, and its paging.
 */
#include "models/support_pagination.h"

#include "utils/format_error.h"
#include "utils/json_reader.h"

using namespace Qt::StringLiterals;

PaginationInfo PaginationInfo::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"pagination"_s);
    PaginationInfo pagination;
    pagination.page = reader.optionalCount(u"page"_s);
    pagination.limit = reader.optionalCount(u"limit"_s);
    pagination.total = reader.optionalCount(u"total"_s);
    pagination.totalPages = reader.optionalCount(u"total_pages"_s);
    return pagination;
}

QList<QJsonObject> readSupportRows(const JsonReader &body, const char *what)
{
    QList<QJsonObject> rows;
    for (const QJsonValue &value : body.optionalArray(u"data"_s).value_or(QJsonArray())) {
        // Checked here because toObject() would quietly turn a text or a number into an empty
        // object, and the error would then speak of a missing id instead.
        if (!value.isObject())
            throw FormatError(QLatin1String(what) + u" list holds a member that is not an object"_s);
        rows << value.toObject();
    }
    return rows;
}

PaginationInfo readSupportPagination(const JsonReader &body)
{
    return PaginationInfo::fromJson(body.optionalObject(u"pagination"_s).value_or(QJsonObject()));
}
