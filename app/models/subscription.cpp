/*
 * Converts a subscription between JSON and the record, replacing values it cannot use with
 * defaults instead of throwing. Reading first picks among alternative keys, then matches plan and
 * status against name tables and parses the dates. The same tables supply the names when writing,
 * so they tie both directions to the enums.
 */
#include "models/subscription.h"

#include "utils/iso_date_time.h"
#include "utils/json_reader.h"

#include <QVariant>

#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// Indexed by the enum's ordinal, as is the status table below. A new enum value needs its name at
// the same position, or both toString and parsing give wrong results.
const QString planNames[] = {u"none"_s, u"trial"_s, u"monthly"_s, u"yearly"_s};
const QString statusNames[] = {u"active"_s, u"canceled"_s, u"expired"_s, u"trial"_s};

// The value as text, for the comparison with the names; none for absent and
// null.
std::optional<QString> valueText(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (value.isString())
        return value.toString();
    // Other kinds become text too, so true is compared as "true", matches no name and ends in the
    // fallback.
    return value.toVariant().toString();
}

// The first of the keys that is present and not null.
QJsonValue firstGiven(const QJsonObject &json, std::initializer_list<QString> keys)
{
    // Presence decides, not validity: with "plan": "gold" and "plan_type": "monthly" the first is
    // returned and parses to none. With "plan": null the second is used.
    for (const QString &key : keys) {
        const QJsonValue value = json.value(key);
        if (!value.isUndefined() && !value.isNull())
            return value;
    }
    // This is a null value, which the parsers treat like an absent one.
    return {};
}

} // namespace

QString toString(PlanType plan)
{
    return planNames[int(plan)];
}

QString toString(SubscriptionStatus status)
{
    return statusNames[int(status)];
}

PlanType Subscription::_parsePlanType(const QJsonValue &value)
{
    const std::optional<QString> text = valueText(value);
    // Without a text the loop does not run at all. A match at index 2, "monthly", is cast back to
    // PlanType::monthly.
    for (int i = 0; text && i < int(std::size(planNames)); ++i) {
        if (*text == planNames[i])
            return PlanType(i);
    }
    return PlanType::none;
}

SubscriptionStatus Subscription::_parseStatus(const QJsonValue &value)
{
    const std::optional<QString> text = valueText(value);
    for (int i = 0; text && i < int(std::size(statusNames)); ++i) {
        if (*text == statusNames[i])
            return SubscriptionStatus(i);
    }
    // An unknown or missing status counts as expired, so unreadable data does not pass for an
    // active subscription.
    return SubscriptionStatus::expired;
}

std::optional<QDateTime> Subscription::_parseDateTime(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return parseIsoDateTime(value.toString());
}

Subscription Subscription::fromJson(const QJsonObject &json)
{
    Subscription subscription;
    subscription.planType = _parsePlanType(firstGiven(json, {u"plan"_s, u"plan_type"_s, u"planType"_s}));
    subscription.status = _parseStatus(json.value(u"status"_s));
    subscription.startedAt = _parseDateTime(firstGiven(json, {u"started_at"_s, u"startedAt"_s}));
    subscription.expiresAt = _parseDateTime(firstGiven(json, {u"expires_at"_s, u"expiresAt"_s}));
    subscription.canceledAt = _parseDateTime(json.value(u"canceled_at"_s));
    const QJsonValue id = json.value(u"subscription_id"_s);
    // An id of another kind, such as a number, is ignored and leaves the member unset.
    if (id.isString())
        subscription.subscriptionId = id.toString();
    // Only a JSON true counts; 1 or "true" gives false.
    subscription.trialAvailable = json.value(u"trial_available"_s).toBool(false);
    const QJsonValue days = json.value(u"days_remaining"_s);
    // The check keeps an unknown count apart from 0, which toInteger would return for a value that
    // is not an integer.
    if (JsonReader::isInteger(days))
        subscription.daysRemaining = days.toInteger();
    return subscription;
}

QJsonObject Subscription::toJson() const
{
    // The plan is written under "plan", the key fromJson looks at first.
    QJsonObject json{
        {u"plan"_s, toString(planType)},
        {u"status"_s, toString(status)},
        {u"trial_available"_s, trialAvailable},
    };
    // An unset date adds no key, and fromJson reads that back as unset.
    const auto addDate = [&json](const QString &key, const std::optional<QDateTime> &date) {
        if (date)
            json.insert(key, toIsoText(*date));
    };
    addDate(u"started_at"_s, startedAt);
    addDate(u"expires_at"_s, expiresAt);
    addDate(u"canceled_at"_s, canceledAt);
    if (subscriptionId)
        json.insert(u"subscription_id"_s, *subscriptionId);
    return json;
}
