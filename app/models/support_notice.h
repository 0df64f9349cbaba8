#pragma once

#include "models/support_pagination.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One row of the notice list.
struct NoticeItem {
    Q_GADGET
    QML_VALUE_TYPE(noticeItem)
    Q_PROPERTY(QString noticeId MEMBER noticeId CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString category MEMBER category CONSTANT)
    Q_PROPERTY(bool isPinned MEMBER isPinned CONSTANT)
    // The creation date as the screens show it ("2026.03.05").
    Q_PROPERTY(QString dateText READ dateText CONSTANT)

public:
    QString noticeId;
    QString title;
    QString category; // shown as it arrives
    bool isPinned = false;
    QString createdAt; // ISO-8601, as the server wrote it

    // Throws FormatError for a missing id or title or a member of the wrong
    // kind; the pinned flag follows the lenient rule and never throws.
    static NoticeItem fromJson(const QJsonObject &json);
    QString dateText() const;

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

    bool operator==(const NoticeDetailResponse &) const = default;
};
