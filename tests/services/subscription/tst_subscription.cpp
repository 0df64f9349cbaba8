/*
 * Follows the current subscription from the server's JSON through SubscriptionService into the
 * state that SubscriptionNotifier holds and announces. The service parses the answer, puts a
 * default in place of a missing record and lets failures through as exceptions. The notifier
 * publishes a loading state and then the outcome, and on a failure keeps the previous subscription
 * beside an error text. Calling reset() returns it to the default state and makes it drop whatever
 * a fetch still under way brings back. Code 1234 signs in a user with a monthly plan, 2468 one
 * without a subscription.
 */
#include "auth_fixture.h"
#include "log_capture.h"
#include "task_wait.h"

#include "providers/subscription_notifier.h"
#include "services/subscription/subscription_service.h"
#include "utils/format_error.h"

#include <QSignalSpy>
#include <QTest>

// Lets an answer be a column of test data. It has to stand outside any namespace and before the
// first use of the type as a column.
Q_DECLARE_METATYPE(DevAnswer)

using namespace Qt::StringLiterals;

namespace {

// The notifier's text for an answer that arrived but could not be parsed.
const QString unreadable = u"구독 정보를 불러올 수 없습니다."_s;
const QString defaultLog = u"[SubscriptionService] subscription data가 null — 기본 상태 반환"_s;

// A user signed in on the loopback server, with the subscription service
// and state over the same client.
struct SubscriptionFixture : AuthFixture {
    explicit SubscriptionFixture(const QString &code) { wait(service.verifyDeviceCode(code)); }

    SubscriptionService subscriptions{api};
    // Built on the service above, so the order of these two members matters.
    SubscriptionNotifier notifier{subscriptions};

    // Refers into the notifier's state and so changes with the next fetch; a test that compares
    // across fetches takes a copy first.
    const Subscription &held() const { return notifier.state().subscription; }
    // Every later GET /subscription gets this answer.
    void answer(const DevAnswer &answer)
    {
        // The answer is captured by value, so the route stays valid after the caller's object is
        // gone.
        server.route("GET", DevServer::api(u"/subscription"_s), [answer](const DevRequest &) { return answer; });
    }
};

// Takes the JSON as text, so that a row shows exactly what is sent, wrong types included.
DevAnswer body(int status, const QByteArray &json)
{
    return DevAnswer::raw(status, json, "application/json");
}

} // namespace

class TestSubscription : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The returning user's plan as the server keeps it.
    void returningUser()
    {
        SubscriptionFixture f(u"1234"_s);
        wait(f.notifier.fetchCurrentSubscription());
        QVERIFY(f.held().planType == PlanType::monthly);
        QVERIFY(f.held().status == SubscriptionStatus::active);
        QVERIFY(f.held().expiresAt);
        // daysTo() counts changes of date, not spans of 24 hours, and the length of a month
        // varies, so a range is accepted.
        const qint64 days = QDateTime::currentDateTimeUtc().daysTo(*f.held().expiresAt);
        QVERIFY2(days >= 27 && days <= 31, qPrintable(QString::number(days)));
        // The held count must agree with the one worked out from the expiry in UTC.
        QCOMPARE(f.held().daysRemaining, std::optional<qint64>(days));
        QVERIFY(!f.held().trialAvailable);
        QCOMPARE(f.notifier.planType(), u"monthly");
        QCOMPARE(f.notifier.status(), u"active");
        QCOMPARE(f.notifier.daysRemaining(), int(days));
        QVERIFY(!f.notifier.isLoading());
        QCOMPARE(f.notifier.state().errorMessage, std::nullopt);
    }

    // A new user has no subscription: the server's default offers a trial,
    // while the signed-out state does not.
    void newUserDefaultThenReset()
    {
        SubscriptionFixture f(u"2468"_s);
        LogCapture log;
        wait(f.notifier.fetchCurrentSubscription());
        // Shows that the state below comes from the service's default and is not just the
        // notifier's initial state.
        QVERIFY(log.contains(defaultLog));
        QVERIFY(f.held().planType == PlanType::none);
        QVERIFY(f.held().status == SubscriptionStatus::expired);
        QVERIFY(f.held().trialAvailable);
        QCOMPARE(f.held().daysRemaining, std::optional<qint64>(0));
        QCOMPARE(f.notifier.state().errorMessage, std::nullopt);

        f.notifier.reset();
        QCOMPARE(f.notifier.state(), SubscriptionState{});
        // Plan and status read "none" and "expired" both before and after the reset; the trial
        // flag is what tells the two states apart.
        QVERIFY(!f.notifier.trialAvailable());
        QCOMPARE(f.notifier.planType(), u"none");
        QCOMPARE(f.notifier.status(), u"expired");
    }

    // Each answer after a first good fetch: what is held then, and the error.
    // A failure keeps the previous subscription.
    void answers_data()
    {
        QTest::addColumn<DevAnswer>("answer");
        // When true, the previous subscription must survive, and the columns from plan to days are
        // unused fillers.
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QDateTime>("expires");
        QTest::addColumn<bool>("trial");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("error");

        // 10:00 UTC is the same moment as the 19:00+09:00 in the first row, so the offset in the
        // text has to be honoured.
        const QDateTime april(QDate(2026, 4, 5), QTime(10, 0), Qt::UTC);
        QTest::newRow("plan_type")
            << body(200, R"({"data":{"plan_type":"monthly","status":"active","expires_at":"2026-04-05T19:00:00+09:00","days_remaining":20}})")
            << false << "monthly" << "active" << april << false << 20 << QString();
        // With both keys present, "plan" wins. The absent days_remaining reads as 0, and the
        // absent expiry stays unset, written here as an invalid date.
        QTest::newRow("plan over plan_type")
            << body(200, R"({"data":{"plan":"yearly","plan_type":"monthly","status":"trial","trial_available":true}})")
            << false << "yearly" << "trial" << QDateTime() << true << 0 << QString();
        // An unknown plan becomes "none" without failing the record, and the status beside it is
        // still read.
        QTest::newRow("unknown plan") << body(200, R"({"data":{"plan":"gold","status":"canceled"}})") << false
                                      << "none" << "canceled" << QDateTime() << false << 0 << QString();
        // Status names are matched by exact case, so "Active" is unknown and falls back to
        // "expired".
        QTest::newRow("capitalised status") << body(200, R"({"data":{"plan":"monthly","status":"Active"}})") << false
                                            << "monthly" << "expired" << QDateTime() << false << 0 << QString();
        // Null data, absent data and an empty body all give the default that offers a trial,
        // without an error.
        QTest::newRow("data null") << body(200, R"({"data":null})") << false << "none" << "expired" << QDateTime()
                                   << true << 0 << QString();
        QTest::newRow("no data") << body(200, R"({"ok":true})") << false << "none" << "expired" << QDateTime()
                                 << true << 0 << QString();
        QTest::newRow("no body") << DevAnswer::empty(200) << false << "none" << "expired" << QDateTime() << true << 0
                                 << QString();
        // An absent expiry is accepted, but one that is present and no date fails the whole
        // record, so the yearly plan beside it is not taken over.
        QTest::newRow("expires_at empty") << body(200, R"({"data":{"plan":"yearly","expires_at":""}})") << true
                                          << "" << "" << QDateTime() << false << 0 << unreadable;
        QTest::newRow("expires_at no date") << body(200, R"({"data":{"plan":"yearly","expires_at":"soon"}})") << true
                                            << "" << "" << QDateTime() << false << 0 << unreadable;
        // The text "true" is not accepted in place of a boolean.
        QTest::newRow("is_active a text") << body(200, R"({"data":{"plan":"yearly","is_active":"true"}})") << true
                                          << "" << "" << QDateTime() << false << 0 << unreadable;
        QTest::newRow("data a list") << body(200, R"({"data":[]})") << true << "" << "" << QDateTime() << false << 0
                                     << unreadable;
        // Here the call itself fails, and the error text depends on the kind of failure.
        QTest::newRow("server error") << DevAnswer::error(500, u"INTERNAL"_s) << true << "" << "" << QDateTime()
                                      << false << 0 << u"서버 오류가 발생했습니다. 잠시 후 다시 시도해주세요."_s;
        QTest::newRow("not found") << DevAnswer::error(404, u"RESOURCE_NOT_FOUND"_s) << true << "" << "" << QDateTime()
                                   << false << 0 << u"요청한 정보를 찾을 수 없습니다."_s;
        QTest::newRow("connection lost") << DevAnswer::drop() << true << "" << "" << QDateTime() << false << 0
                                         << u"네트워크 연결을 확인해주세요."_s;
    }

    void answers()
    {
        QFETCH(DevAnswer, answer);
        QFETCH(bool, kept);
        QFETCH(QString, plan);
        QFETCH(QString, status);
        QFETCH(QDateTime, expires);
        QFETCH(bool, trial);
        QFETCH(int, days);
        QFETCH(QString, error);

        SubscriptionFixture f(u"1234"_s);
        // A first good fetch gives the notifier something to keep; otherwise the "kept" rows would
        // compare with the initial state.
        wait(f.notifier.fetchCurrentSubscription());
        const Subscription previous = f.held();
        QVERIFY(previous.planType == PlanType::monthly);

        f.answer(answer);
        // Created after the first fetch, so it counts the signals of the second one alone.
        QSignalSpy changes(&f.notifier, &SubscriptionNotifier::stateChanged);
        wait(f.notifier.fetchCurrentSubscription());

        const SubscriptionState &state = f.notifier.state();
        QVERIFY(!state.isLoading);
        QCOMPARE(state.errorMessage, error.isEmpty() ? std::nullopt : std::optional(error));
        if (kept) {
            QCOMPARE(state.subscription, previous);
        } else {
            QCOMPARE(toString(state.subscription.planType), plan);
            QCOMPARE(toString(state.subscription.status), status);
            QCOMPARE(state.subscription.expiresAt.value_or(QDateTime()), expires);
            QCOMPARE(state.subscription.trialAvailable, trial);
            QCOMPARE(state.subscription.daysRemaining, std::optional<qint64>(days));
        }
        // Loading, then the outcome.
        QCOMPARE(changes.size(), 2);
        // The signal carries the previous state as argument 0 and the new one as argument 1.
        QVERIFY(changes.first().at(1).value<SubscriptionState>().isLoading);
    }

    // Only the missing record means "no subscription": a refused call and
    // a malformed record reach the caller of the service.
    void serviceFailures()
    {
        SubscriptionFixture f(u"1234"_s);
        f.answer(DevAnswer::error(404, u"RESOURCE_NOT_FOUND"_s));
        // Asks the service directly, since the notifier would turn both of these failures into its
        // error text.
        QVERIFY_THROWS_EXCEPTION(ApiException, wait(f.subscriptions.getCurrentSubscription()));
        f.answer(body(200, R"({"data":{"expires_at":""}})"));
        QVERIFY_THROWS_EXCEPTION(FormatError, wait(f.subscriptions.getCurrentSubscription()));
    }

    // The listeners see the new state already held.
    void publishesBeforeTelling()
    {
        SubscriptionFixture f(u"1234"_s);
        int seen = 0;
        connect(&f.notifier, &SubscriptionNotifier::stateChanged, this,
                [&](const SubscriptionState &previous, const SubscriptionState &current) {
                    QCOMPARE(f.notifier.state(), current);
                    // A signal must stand for a real change, so the two states may not be equal.
                    QVERIFY(previous != current);
                    ++seen;
                });
        wait(f.notifier.fetchCurrentSubscription());
        f.notifier.reset();
        // Three changes: loading, the fetched subscription and the reset.
        QCOMPARE(seen, 3);
    }

    // A sign-out while a fetch waits: its late answer must not bring the
    // previous account's subscription back, nor its loading flag.
    void fetchEndingAfterResetIsDropped()
    {
        SubscriptionFixture f(u"1234"_s);
        // The hold must be in place before the fetch starts, or the request would be answered at
        // once.
        DevHold *hold = f.server.holdNext("GET", DevServer::api(u"/subscription"_s));
        // A QCoro task runs up to its first suspension before it is returned, so the loading flag
        // is already set in the next check.
        QCoro::Task<> fetch = f.notifier.fetchCurrentSubscription();
        QVERIFY(f.notifier.isLoading());
        // The reset must fall between the request and its answer, so the test waits until the
        // server has the request.
        QTRY_VERIFY(hold->hasArrived());

        f.notifier.reset();
        QSignalSpy changes(&f.notifier, &SubscriptionNotifier::stateChanged);
        // A yearly plan with 99 days differs from the account's own monthly one, so a leak would
        // be plain to see.
        hold->release(body(200, R"({"data":{"plan":"yearly","status":"active","days_remaining":99}})"));
        // Waiting for the task to end makes sure the late answer has been dealt with before the
        // state is checked. A task cannot be copied, hence the move.
        wait(std::move(fetch));

        QCOMPARE(changes.size(), 0);
        QCOMPARE(f.notifier.state(), SubscriptionState{});

        // The next fetch is the new account's and publishes again.
        wait(f.notifier.fetchCurrentSubscription());
        // The hold applied to one request, so this fetch gets the server's regular record again.
        QVERIFY(f.held().planType == PlanType::monthly);
    }

    // The same for a failure that ends after the reset.
    void failureEndingAfterResetIsDropped()
    {
        SubscriptionFixture f(u"1234"_s);
        DevHold *hold = f.server.holdNext("GET", DevServer::api(u"/subscription"_s));
        QCoro::Task<> fetch = f.notifier.fetchCurrentSubscription();
        QTRY_VERIFY(hold->hasArrived());
        f.notifier.reset();
        // Without the reset this answer would leave an error text, as in the "server error" row;
        // here the default state has to stay free of one.
        hold->release(DevAnswer::error(500, u"INTERNAL"_s));
        wait(std::move(fetch));
        QCOMPARE(f.notifier.state(), SubscriptionState{});
    }
};

QTEST_GUILESS_MAIN(TestSubscription)
#include "tst_subscription.moc"
