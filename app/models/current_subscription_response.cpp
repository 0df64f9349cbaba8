/*
 * Converts a subscription between the server's JSON and typed members, with its dates held as
 * QDateTime. Missing keys fall back to an inactive subscription without a plan, the same values
 * that a default-constructed record has. toJson() writes the plan under "plan", whichever of the
 * two keys it was read from.
 */
#include "models/current_subscription_response.h"

#include "utils/format_error.h"
#include "utils/iso_date_time.h"
#include "utils/json_reader.h"

using namespace Qt::StringLiterals;

namespace {

// Absence and bad text are kept apart: no text gives nullopt, while text that does not parse
// throws with the key in the message, such as: subscription member "expires_at" is not an ISO-8601
// date.
std::optional<QDateTime> readDate(const JsonReader &reader, const QString &key)
{
    const std::optional<QString> text = reader.optionalText(key);
    if (!text)
        return std::nullopt;
    const std::optional<QDateTime> date = parseIsoDateTime(*text);
    if (!date)
        throw FormatError(u"subscription member \""_s + key + u"\" is not an ISO-8601 date"_s);
    return date;
}

} // namespace

CurrentSubscriptionResponse CurrentSubscriptionResponse::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"subscription"_s);
    CurrentSubscriptionResponse response;
    response.subscriptionId = reader.optionalText(u"subscription_id"_s);
    // The key is chosen before the read, so a "plan" that is there hides any "plan_type"; with
    // neither, the text is "none".
    const QString planKey = reader.has(u"plan"_s) ? u"plan"_s : u"plan_type"_s;
    response.plan = reader.textOr(planKey, u"none"_s);
    response.status = reader.textOr(u"status"_s, u"expired"_s);
    response.startedAt = readDate(reader, u"started_at"_s);
    response.expiresAt = readDate(reader, u"expires_at"_s);
    response.canceledAt = readDate(reader, u"canceled_at"_s);
    response.isActive = reader.booleanOr(u"is_active"_s, false);
    response.daysRemaining = reader.integerOr(u"days_remaining"_s, 0);
    response.trialAvailable = reader.booleanOr(u"trial_available"_s, false);
    response.canCancel = reader.booleanOr(u"can_cancel"_s, false);
    response.canPause = reader.booleanOr(u"can_pause"_s, false);
    return response;
}

CurrentSubscriptionResponse CurrentSubscriptionResponse::defaultResponse()
{
    CurrentSubscriptionResponse response;
    // The other members keep their initialisers, among them plan "none", status "expired" and zero
    // days remaining.
    response.trialAvailable = true;
    return response;
}

QJsonObject CurrentSubscriptionResponse::toJson() const
{
    QJsonObject json{
        {u"plan"_s, plan},
        {u"status"_s, status},
        {u"is_active"_s, isActive},
        {u"days_remaining"_s, daysRemaining},
        {u"trial_available"_s, trialAvailable},
        {u"can_cancel"_s, canCancel},
        {u"can_pause"_s, canPause},
    };
    if (subscriptionId)
        json.insert(u"subscription_id"_s, *subscriptionId);
    // An unset date adds no key. An empty text in its place would make fromJson() throw when the
    // object is read back.
    const auto addDate = [&json](const QString &key, const std::optional<QDateTime> &date) {
        if (date)
            json.insert(key, toIsoText(*date));
    };
    addDate(u"started_at"_s, startedAt);
    addDate(u"expires_at"_s, expiresAt);
    addDate(u"canceled_at"_s, canceledAt);
    return json;
}
