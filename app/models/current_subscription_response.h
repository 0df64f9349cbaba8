#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// The user's subscription as GET /subscription returns it. Plan and status
// are the server's texts, unchecked here.
struct CurrentSubscriptionResponse {
    std::optional<QString> subscriptionId;
    QString plan = QStringLiteral("none");
    QString status = QStringLiteral("expired");
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> expiresAt;
    std::optional<QDateTime> canceledAt;
    bool isActive = false;
    qint64 daysRemaining = 0;
    bool trialAvailable = false;
    bool canCancel = false;
    bool canPause = false;

    // Throws FormatError when a member has another kind, or a date member is
    // present but not an ISO-8601 text (an empty text included). The plan is
    // "plan", or "plan_type" when that is absent or null.
    static CurrentSubscriptionResponse fromJson(const QJsonObject &json);
    // The answer when the server has no subscription to send: nothing held,
    // but a trial is offered.
    static CurrentSubscriptionResponse defaultResponse();
    // The server's keys; dates as ISO-8601 texts, written only when set.
    QJsonObject toJson() const;

    bool operator==(const CurrentSubscriptionResponse &) const = default;
};
