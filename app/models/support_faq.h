#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// One frequently asked question. The category is one of the codes "usage",
// "pricing", "support", "recommendation" and "etc"; the screens name them.
struct FaqItemResponse {
    QString faqId;
    QString category;
    QString question;
    QString answer;
    // Kept as the server sends it; the lists keep the server's order.
    std::optional<qint64> sortOrder;

    // Throws FormatError for a missing id or a member of the wrong kind.
    static FaqItemResponse fromJson(const QJsonObject &json);
    // faqId, category, question and answer.
    QVariantMap toVariantMap() const;

    bool operator==(const FaqItemResponse &) const = default;
};

// The whole body of GET /faq.
struct FaqListResponse {
    QList<FaqItemResponse> data;

    // The first row that fails fails the whole answer.
    static FaqListResponse fromJson(const QJsonObject &json);

    bool operator==(const FaqListResponse &) const = default;
};
