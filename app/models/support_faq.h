#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One frequently asked question. The category is one of the codes "usage",
// "pricing", "support", "recommendation" and "etc"; the screens name them.
struct FaqItemResponse {
    Q_GADGET
    QML_VALUE_TYPE(faqItemResponse)
    Q_PROPERTY(QString faqId MEMBER faqId CONSTANT)
    Q_PROPERTY(QString category MEMBER category CONSTANT)
    Q_PROPERTY(QString question MEMBER question CONSTANT)
    Q_PROPERTY(QString answer MEMBER answer CONSTANT)

public:
    QString faqId;
    QString category;
    QString question;
    QString answer;
    // Kept as the server sends it; the lists keep the server's order.
    std::optional<qint64> sortOrder;

    // Throws FormatError for a missing id or a member of the wrong kind.
    static FaqItemResponse fromJson(const QJsonObject &json);

    bool operator==(const FaqItemResponse &) const = default;
};

// The whole body of GET /faq.
struct FaqListResponse {
    QList<FaqItemResponse> data;

    // The first row that fails fails the whole answer.
    static FaqListResponse fromJson(const QJsonObject &json);

    bool operator==(const FaqListResponse &) const = default;
};
