/*
 * Parses the notification list and the unread count, and derives an item's label and its read
 * copy. A list answer is unwrapped in steps: the body, its "data" object, then the array and the
 * pagination object, each passed to its own type. Absent parts are replaced by empty objects or
 * defaults, so an empty body gives an empty first page.
 */
#include "models/notification_item.h"

#include "utils/format_error.h"
#include "utils/json_reader.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

NotificationItem NotificationItem::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"notification"_s);
    NotificationItem item;
    item.notificationId = reader.textOr(u"notification_id"_s, QString());
    item.notificationType = reader.textOr(u"notification_type"_s, QString());
    item.title = reader.textOr(u"title"_s, QString());
    item.message = reader.textOr(u"message"_s, QString());
    item.isRead = reader.lenientFlag(u"is_read"_s);
    item.relatedId = reader.optionalText(u"related_id"_s);
    item.deepLinkType = reader.textOr(u"deep_link_type"_s, u"none"_s);
    item.deepLinkValue = reader.optionalText(u"deep_link_value"_s);
    // The text is not parsed, so one that is no date is accepted here.
    item.createdAt = reader.textOr(u"created_at"_s, QString());
    item.readAt = reader.optionalText(u"read_at"_s);
    return item;
}

QString NotificationItem::typeLabel() const
{
    // The match is exact, case included: "Notice" falls through to the last label, and so does the
    // empty type of an item that came without one.
    if (notificationType == u"notice")
        return u"공지"_s;
    if (notificationType == u"content_update")
        return u"콘텐츠"_s;
    if (notificationType == u"subscription")
        return u"구독"_s;
    if (notificationType == u"inquiry_reply")
        return u"문의"_s;
    if (notificationType == u"marketing")
        return u"마케팅"_s;
    if (notificationType == u"app_update")
        return u"업데이트"_s;
    return u"기타"_s;
}

NotificationItem NotificationItem::markedRead(const QString &readAtText) const
{
    // The change is made on a copy, so the caller has to store the result. Marking an item that
    // already has a readAt leaves that time as it was, even when a later one is passed.
    NotificationItem read = *this;
    read.isRead = true;
    if (!read.readAt)
        read.readAt = readAtText;
    return read;
}

NotificationPaginationInfo NotificationPaginationInfo::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"pagination"_s);
    NotificationPaginationInfo pagination;
    pagination.currentPage = reader.countOr(u"current_page"_s, 1);
    pagination.hasNext = reader.lenientFlag(u"has_next"_s);
    // Checked for their kind, not kept.
    reader.optionalCount(u"total_pages"_s);
    reader.optionalCount(u"total_count"_s);
    return pagination;
}

NotificationListResponse NotificationListResponse::fromJson(const QJsonObject &body)
{
    const JsonReader envelope(body, u"notification list"_s);
    // Without "data" an empty object is read in its place, so a "notifications" array at the top
    // level of the body is not looked at.
    const JsonReader data(envelope.optionalObject(u"data"_s).value_or(QJsonObject()), u"notification list"_s);
    NotificationListResponse response;
    for (const QJsonValue &value : data.optionalArray(u"notifications"_s).value_or(QJsonArray())) {
        // Tested before toObject(), which would turn a number or a text into an empty object and
        // so into a blank notification.
        if (!value.isObject())
            throw FormatError(u"notification list holds a member that is not an object"_s);
        response.notifications << NotificationItem::fromJson(value.toObject());
    }
    // An absent pagination object is parsed as an empty one, which leaves the fallback values to
    // NotificationPaginationInfo.
    response.pagination = NotificationPaginationInfo::fromJson(data.optionalObject(u"pagination"_s).value_or(QJsonObject()));
    return response;
}

UnreadCountResponse UnreadCountResponse::fromJson(const QJsonObject &body)
{
    const JsonReader envelope(body, u"unread count"_s);
    // Both shapes are accepted: {"data": {"total_unread_count": 3}} and {"total_unread_count": 3}
    // each give 3. Once "data" is there, a count beside it is ignored.
    const JsonReader data(envelope.optionalObject(u"data"_s).value_or(body), u"unread count"_s);
    UnreadCountResponse response;
    response.totalUnreadCount = data.countOr(u"total_unread_count"_s, 0);
    // Checked for its kind, not kept.
    data.optionalObject(u"unread_by_type"_s);
    return response;
}
