#pragma once

#include "models/support_pagination.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Only this exact status counts as answered; every other one as waiting.
inline bool isRepliedStatus(const QString &status) { return status == QLatin1String("replied"); }

// One row of the user's inquiry list.
struct InquiryItem {
    Q_GADGET
    QML_VALUE_TYPE(inquiryItem)
    Q_PROPERTY(QString inquiryId MEMBER inquiryId CONSTANT)
    Q_PROPERTY(QString category MEMBER category CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(bool isReplied READ isReplied CONSTANT)
    // The creation date as the screens show it ("2026.03.05").
    Q_PROPERTY(QString dateText READ dateText CONSTANT)

public:
    QString inquiryId;
    QString category;
    QString title;
    QString inquiryStatus = QStringLiteral("pending");
    QString createdAt;

    // Throws FormatError for a missing id or a member of the wrong kind.
    static InquiryItem fromJson(const QJsonObject &json);
    bool isReplied() const { return isRepliedStatus(inquiryStatus); }
    QString dateText() const;

    bool operator==(const InquiryItem &) const = default;
};

// The whole body of GET /inquiries.
struct InquiryListResponse {
    QList<InquiryItem> data;
    PaginationInfo pagination;

    static InquiryListResponse fromJson(const QJsonObject &json);

    bool operator==(const InquiryListResponse &) const = default;
};

// One inquiry with the user's question and, once given, the staff's answer:
// the "data" of GET /inquiries/{id}.
struct InquiryDetailResponse {
    QString inquiryId;
    QString category;
    QString title;
    QString content;
    std::optional<QString> replyEmail;
    QString inquiryStatus = QStringLiteral("pending");
    std::optional<QString> replyContent;
    std::optional<QString> repliedAt;
    QString createdAt;

    static InquiryDetailResponse fromJson(const QJsonObject &json);
    bool isReplied() const { return isRepliedStatus(inquiryStatus); }

    bool operator==(const InquiryDetailResponse &) const = default;
};

// The body of POST /inquiries, as the inquiry form fills it.
struct CreateInquiryRequest {
    QString category; // a category code
    QString title;
    QString content;
    std::optional<QString> replyEmail;

    // category, title and content, and reply_email only when one is given
    // and not empty (a JSON object keeps no member order).
    QJsonObject toJson() const;

    bool operator==(const CreateInquiryRequest &) const = default;
};

// The "data" of the answer to POST /inquiries. Only read to make sure the
// server took the inquiry: without a text "inquiry_id" it throws.
struct CreateInquiryResponse {
    QString inquiryId;
    std::optional<QString> category;
    std::optional<QString> title;
    std::optional<QString> inquiryStatus;
    std::optional<QString> createdAt;

    static CreateInquiryResponse fromJson(const QJsonObject &json);

    bool operator==(const CreateInquiryResponse &) const = default;
};
