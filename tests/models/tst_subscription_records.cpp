#include "models/current_subscription_response.h"
#include "models/subscription.h"
#include "utils/format_error.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value)
{
    object.insert(key, value);
    return object;
}

QDateTime utc(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::UTC);
}

QJsonObject fullResponse()
{
    return {{"subscription_id", "sub-1"}, {"plan", "yearly"},      {"status", "canceled"},
            {"started_at", "2026-01-05T10:00:00Z"},                 {"expires_at", "2027-01-05T10:00:00Z"},
            {"canceled_at", "2026-02-01T09:30:00Z"},                {"is_active", true},
            {"days_remaining", 300},                                {"trial_available", true},
            {"can_cancel", true},                                   {"can_pause", true}};
}

} // namespace

class TestSubscriptionRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fullRecord()
    {
        const auto response = CurrentSubscriptionResponse::fromJson(fullResponse());
        QCOMPARE(response.subscriptionId, std::optional<QString>(u"sub-1"_s));
        QCOMPARE(response.plan, u"yearly");
        QCOMPARE(response.status, u"canceled");
        QCOMPARE(response.startedAt, std::optional(utc(1, 5, 10)));
        QCOMPARE(response.expiresAt, std::optional(QDateTime(QDate(2027, 1, 5), QTime(10, 0), Qt::UTC)));
        QCOMPARE(response.canceledAt, std::optional(utc(2, 1, 9, 30)));
        QVERIFY(response.isActive && response.trialAvailable && response.canCancel && response.canPause);
        QCOMPARE(response.daysRemaining, 300);
        QCOMPARE(CurrentSubscriptionResponse::fromJson(response.toJson()), response);
    }

    // Absent and null members take their defaults; only the answer without
    // any record offers a trial.
    void responseDefaults()
    {
        CurrentSubscriptionResponse nulls;
        for (const QString &key : fullResponse().keys())
            QCOMPARE(CurrentSubscriptionResponse::fromJson({{key, QJsonValue::Null}}), nulls);
        const auto empty = CurrentSubscriptionResponse::fromJson({});
        QCOMPARE(empty.plan, u"none");
        QCOMPARE(empty.status, u"expired");
        QCOMPARE(empty.daysRemaining, 0);
        QVERIFY(!empty.trialAvailable);
        QVERIFY(!empty.subscriptionId && !empty.expiresAt);

        const auto fallback = CurrentSubscriptionResponse::defaultResponse();
        QVERIFY(fallback.trialAvailable);
        QCOMPARE(fallback.plan, u"none");
        QCOMPARE(fallback.status, u"expired");
        QVERIFY(!fallback.isActive && !fallback.canCancel && !fallback.canPause);
    }

    void responsePlanKey_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("plan");
        QTest::newRow("plan_type alone") << QJsonObject{{"plan_type", "monthly"}} << "monthly";
        QTest::newRow("plan over plan_type") << QJsonObject{{"plan", "yearly"}, {"plan_type", "monthly"}} << "yearly";
        QTest::newRow("plan null") << QJsonObject{{"plan", QJsonValue::Null}, {"plan_type", "trial"}} << "trial";
        QTest::newRow("neither") << QJsonObject{{"planType", "monthly"}} << "none";
        QTest::newRow("unknown text kept") << QJsonObject{{"plan", "gold"}} << "gold";
    }

    void responsePlanKey()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QString, plan);
        QCOMPARE(CurrentSubscriptionResponse::fromJson(json).plan, plan);
    }

    // A member of another kind, or a date that is not an ISO-8601 text, is a
    // format failure. (A whole number written as 3.0 cannot be told from 3
    // once parsed, so only fractions count as real numbers.)
    void responseRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("is_active a text") << "is_active" << QJsonValue("true");
        QTest::newRow("trial_available a number") << "trial_available" << QJsonValue(1);
        QTest::newRow("can_pause a text") << "can_pause" << QJsonValue("false");
        QTest::newRow("days_remaining a fraction") << "days_remaining" << QJsonValue(3.5);
        QTest::newRow("days_remaining a text") << "days_remaining" << QJsonValue("3");
        QTest::newRow("plan a number") << "plan" << QJsonValue(2);
        QTest::newRow("status a flag") << "status" << QJsonValue(true);
        QTest::newRow("subscription_id a number") << "subscription_id" << QJsonValue(5);
        QTest::newRow("expires_at empty") << "expires_at" << QJsonValue("");
        QTest::newRow("expires_at no date") << "expires_at" << QJsonValue("next month");
        QTest::newRow("started_at a number") << "started_at" << QJsonValue(1767607200);
        QTest::newRow("canceled_at basic form") << "canceled_at" << QJsonValue("20260305T100000");
    }

    void responseRefused()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QVERIFY_THROWS_EXCEPTION(FormatError, CurrentSubscriptionResponse::fromJson(with(fullResponse(), key, value)));
    }

    // Dates with a zone are kept as their UTC instant; one without a zone
    // stays local time as written, so a screen shows the written day.
    void dateForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        QTest::addColumn<bool>("local");
        QTest::newRow("Z") << "2026-03-05T10:00:00Z" << utc(3, 5, 10) << false;
        QTest::newRow("+09:00") << "2026-03-05T10:00:00+09:00" << utc(3, 5, 1) << false;
        QTest::newRow("+0900") << "2026-03-05T10:00:00+0900" << utc(3, 5, 1) << false;
        QTest::newRow("micro-seconds") << "2026-03-05T10:00:00.123456Z"
                                       << QDateTime(QDate(2026, 3, 5), QTime(10, 0, 0, 123), Qt::UTC) << false;
        QTest::newRow("no zone") << "2026-03-05T10:00:00" << QDateTime(QDate(2026, 3, 5), QTime(10, 0)) << true;
        QTest::newRow("date alone") << "2026-03-05" << QDateTime(QDate(2026, 3, 5), QTime(0, 0)) << true;
    }

    void dateForms()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QFETCH(bool, local);
        const auto response = CurrentSubscriptionResponse::fromJson({{"expires_at", text}});
        QVERIFY(response.expiresAt);
        QCOMPARE(*response.expiresAt, expected);
        QCOMPARE(response.expiresAt->timeSpec(), local ? Qt::LocalTime : Qt::UTC);
        QCOMPARE(response.expiresAt->time(), expected.time());

        const Subscription subscription = Subscription::fromJson({{"expires_at", text}});
        QCOMPARE(subscription.expiresAt, response.expiresAt);
        QCOMPARE(Subscription::fromJson(subscription.toJson()).expiresAt->timeSpec(), response.expiresAt->timeSpec());
    }

    void subscriptionFields_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("status");
        QTest::newRow("empty") << QJsonObject{} << "none" << "expired";
        QTest::newRow("plan first") << QJsonObject{{"plan", "yearly"}, {"plan_type", "monthly"}, {"planType", "trial"}}
                                    << "yearly" << "expired";
        QTest::newRow("plan_type next") << QJsonObject{{"plan", QJsonValue::Null}, {"plan_type", "monthly"},
                                                       {"planType", "trial"}}
                                        << "monthly" << "expired";
        QTest::newRow("planType last") << QJsonObject{{"planType", "trial"}, {"status", "trial"}} << "trial" << "trial";
        QTest::newRow("unknown plan") << QJsonObject{{"plan", "gold"}, {"status", "active"}} << "none" << "active";
        QTest::newRow("capitalised") << QJsonObject{{"plan", "Monthly"}, {"status", "Active"}} << "none" << "expired";
        QTest::newRow("unknown status") << QJsonObject{{"status", "paused"}} << "none" << "expired";
        QTest::newRow("other kinds") << QJsonObject{{"plan", 1}, {"status", true}} << "none" << "expired";
        QTest::newRow("canceled") << QJsonObject{{"status", "canceled"}} << "none" << "canceled";
    }

    void subscriptionFields()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QString, plan);
        QFETCH(QString, status);
        const Subscription subscription = Subscription::fromJson(json);
        QCOMPARE(toString(subscription.planType), plan);
        QCOMPARE(toString(subscription.status), status);
    }

    // Unlike the server record, the model does not fail on a bad date: it
    // has none. The camel-case keys are read too, except for the cancel date.
    void subscriptionDates()
    {
        const Subscription camel = Subscription::fromJson(
            {{"startedAt", "2026-01-05T10:00:00Z"}, {"expiresAt", "2026-02-05T10:00:00Z"},
             {"canceledAt", "2026-01-20T10:00:00Z"}});
        QCOMPARE(camel.startedAt, std::optional(utc(1, 5, 10)));
        QCOMPARE(camel.expiresAt, std::optional(utc(2, 5, 10)));
        QCOMPARE(camel.canceledAt, std::nullopt);

        const Subscription snakeFirst = Subscription::fromJson(
            {{"expires_at", "2026-03-01T00:00:00Z"}, {"expiresAt", "2026-02-05T10:00:00Z"}});
        QCOMPARE(snakeFirst.expiresAt, std::optional(utc(3, 1, 0)));

        const Subscription bad = Subscription::fromJson(
            {{"started_at", ""}, {"expires_at", "next month"}, {"canceled_at", 1767607200}});
        QCOMPARE(bad.startedAt, std::nullopt);
        QCOMPARE(bad.expiresAt, std::nullopt);
        QCOMPARE(bad.canceledAt, std::nullopt);
    }

    void subscriptionToJson()
    {
        const Subscription bare;
        QCOMPARE(bare.toJson(), (QJsonObject{{"plan", "none"}, {"status", "expired"}, {"trial_available", false}}));

        Subscription full;
        full.planType = PlanType::monthly;
        full.status = SubscriptionStatus::active;
        full.startedAt = utc(1, 5, 10);
        full.expiresAt = utc(2, 5, 10);
        full.canceledAt = utc(1, 20, 8);
        full.subscriptionId = u"sub-1"_s;
        full.trialAvailable = true;
        full.daysRemaining = 12;
        const QJsonObject json = full.toJson();
        QCOMPARE(json.value("plan").toString(), u"monthly");
        QCOMPARE(json.value("status").toString(), u"active");
        QCOMPARE(json.value("subscription_id").toString(), u"sub-1");
        QVERIFY(!json.contains("days_remaining"));

        Subscription back = Subscription::fromJson(json);
        QCOMPARE(back.daysRemaining, std::nullopt);
        back.daysRemaining = full.daysRemaining;
        QCOMPARE(back, full);
    }

    void subscriptionCounts()
    {
        QCOMPARE(Subscription::fromJson({{"days_remaining", 7}}).daysRemaining, std::optional<qint64>(7));
        QCOMPARE(Subscription::fromJson({{"days_remaining", "7"}}).daysRemaining, std::nullopt);
        QCOMPARE(Subscription::fromJson({}).daysRemaining, std::nullopt);
        QVERIFY(Subscription::fromJson({{"trial_available", true}}).trialAvailable);
        QVERIFY(!Subscription::fromJson({{"trial_available", QJsonValue::Null}}).trialAvailable);
        QCOMPARE(Subscription::fromJson({{"subscription_id", "s"}}).subscriptionId, std::optional<QString>(u"s"_s));
    }
};

QTEST_GUILESS_MAIN(TestSubscriptionRecords)
#include "tst_subscription_records.moc"
