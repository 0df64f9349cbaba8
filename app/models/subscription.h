#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Each value's name is its wire text.
enum class PlanType { none, trial, monthly, yearly };
enum class SubscriptionStatus { active, canceled, expired, trial };

QString toString(PlanType plan);
QString toString(SubscriptionStatus status);

// The user's subscription as the application holds it. Read leniently: an
// unknown plan or status, or a date that does not parse, falls back instead
// of failing.
struct Subscription {
    PlanType planType = PlanType::none;
    SubscriptionStatus status = SubscriptionStatus::expired;
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> expiresAt;
    std::optional<QString> subscriptionId;
    std::optional<QDateTime> canceledAt;
    bool trialAvailable = false;
    std::optional<qint64> daysRemaining;

    // Plan from "plan", "plan_type" or "planType" (the first present and not
    // null); dates from the snake-case keys, else the camel-case ones (the
    // cancel date only as "canceled_at").
    static Subscription fromJson(const QJsonObject &json);
    // Plan, status and trial flag always; dates and id when set; never the
    // days remaining.
    QJsonObject toJson() const;

    // Exact, case-sensitive names; anything else is none / expired.
    static PlanType _parsePlanType(const QJsonValue &value);
    static SubscriptionStatus _parseStatus(const QJsonValue &value);
    // A non-empty ISO-8601 text; anything else, or a text that does not
    // parse, gives nothing.
    static std::optional<QDateTime> _parseDateTime(const QJsonValue &value);

    bool operator==(const Subscription &) const = default;
};
