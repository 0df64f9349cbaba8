/*
 * Answers from the signed-in user's account alone: no subscription is stored, so the dates are
 * worked out afresh from the clock on each request. A refused sign-in and a user without a store
 * both leave before any date is computed.
 */
#include "demo_data.h"
#include "dev_server.h"

#include <QDateTime>
#include <QJsonObject>

using namespace Qt::StringLiterals;

void DemoData::installSubscriptionRoutes()
{
    // The accounts that came with a store pay monthly, renewed a day ago; a
    // new user has no subscription yet ({"data": null}).
    _server.route("GET", DevServer::api(u"/subscription"_s), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        const DemoAccount *account = accountOfUser(std::get<QString>(user));
        if (!account || account->storeId.isEmpty())
            return DevAnswer::data(QJsonValue::Null);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDateTime started = now.addDays(-1);
        // The month is added to the start, not to now: on 11 March the plan started on 10 March
        // and expires on 10 April, so days_remaining is 30.
        const QDateTime expires = started.addMonths(1);
        return DevAnswer::data(QJsonObject{
            {u"subscription_id"_s, u"sub-"_s + account->code},
            {u"plan"_s, u"monthly"_s},
            {u"status"_s, u"active"_s},
            {u"started_at"_s, started.toString(Qt::ISODate)},
            {u"expires_at"_s, expires.toString(Qt::ISODate)},
            {u"is_active"_s, true},
            {u"days_remaining"_s, now.daysTo(expires)},
            {u"trial_available"_s, false},
            {u"can_cancel"_s, true},
            {u"can_pause"_s, false},
        });
    });
}
