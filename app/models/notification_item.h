#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// One notification of the user's list (GET /notifications).
struct NotificationItem {
    QString notificationId;
    // "notice", "content_update", "subscription", "inquiry_reply",
    // "marketing", "app_update", or anything else the server sends.
    QString notificationType;
    QString title;
    QString message;
    bool isRead = false;
    std::optional<QString> relatedId;
    // "none", "app" or another value; "none" when missing.
    QString deepLinkType = QStringLiteral("none");
    std::optional<QString> deepLinkValue;
    // ISO-8601 texts as the server wrote them.
    QString createdAt;
    std::optional<QString> readAt;

    // Throws FormatError when a text key holds another kind of value.
    static NotificationItem fromJson(const QJsonObject &json);

    // The Korean label of the type: 공지, 콘텐츠, 구독, 문의, 마케팅,
    // 업데이트, or 기타 for any other.
    QString typeLabel() const;

    // The same notification, read, with readAt kept or set to the given
    // time.
    NotificationItem markedRead(const QString &readAtText) const;

    bool operator==(const NotificationItem &) const = default;
};

struct NotificationPaginationInfo {
    qint64 currentPage = 1;
    bool hasNext = false;

    // "current_page" (numbers truncated, 1 when missing) and "has_next" (the
    // lenient flag rule). Other keys are not kept.
    static NotificationPaginationInfo fromJson(const QJsonObject &json);

    bool operator==(const NotificationPaginationInfo &) const = default;
};

struct NotificationListResponse {
    QList<NotificationItem> notifications;
    NotificationPaginationInfo pagination;

    // From the whole body: "data" (missing: empty) holds "notifications"
    // (missing: none) and "pagination" (missing: page 1, no next page).
    // Throws FormatError for members of the wrong kind.
    static NotificationListResponse fromJson(const QJsonObject &body);

    bool operator==(const NotificationListResponse &) const = default;
};

struct UnreadCountResponse {
    qint64 totalUnreadCount = 0;

    // From the object under "data", or the body itself without one;
    // "total_unread_count" truncated, 0 when missing.
    static UnreadCountResponse fromJson(const QJsonObject &body);
};
