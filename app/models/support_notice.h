#pragma once

#include "models/support_pagination.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// One row of the notice list.
struct NoticeItem {
    QString noticeId;
    QString title;
    QString category; // shown as it arrives
    bool isPinned = false;
    QString createdAt; // ISO-8601, as the server wrote it

    // Throws FormatError for a missing id or title or a member of the wrong
    // kind; the pinned flag follows the lenient rule and never throws.
    static NoticeItem fromJson(const QJsonObject &json);
    // noticeId, title, category, isPinned and createdAt (the server's text).
    QVariantMap toVariantMap() const;

    bool operator==(const NoticeItem &) const = default;
};

// The whole body of GET /notices.
struct NoticeListResponse {
    QList<NoticeItem> data;
    PaginationInfo pagination;

    static NoticeListResponse fromJson(const QJsonObject &json);

    bool operator==(const NoticeListResponse &) const = default;
};

// One notice with its body: the "data" of GET /notices/{id}.
struct NoticeDetailResponse {
    QString noticeId;
    QString title;
    QString content; // HTML
    std::optional<QString> category;
    bool isPinned = false;
    QString createdAt;

    static NoticeDetailResponse fromJson(const QJsonObject &json);
    // noticeId, title, content, isPinned and createdAt.
    QVariantMap toVariantMap() const;

    bool operator==(const NoticeDetailResponse &) const = default;
};
