/*
 * Checks the user information controller on two levels. Its static functions, which turn a user or
 * a subscription into display values, run against data tables with no container or server. The
 * other tests drive a controller over a signed-in container and a loopback server: they queue or
 * hold an answer, call the controller, wait for the provider or the task to settle, then read the
 * rows, the overlay, the sign-in state and the recorded player stops. Demo answers stand in
 * wherever a test queues none.
 */
#include "router_view_fixture.h"
#include "task_wait.h"

#include "dev_hold.h"

#include "pages/user_info/user_info_controller.h"
#include "providers/subscription_notifier.h"
#include "widgets/icons.h"
#include "overlay/overlay_request.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

using Profile = UserInfoController::Profile;
using Badge = UserInfoController::ProviderBadge;
using Row = UserInfoController::InfoRow;

namespace {

// Signed in as 1234 with the engine built; the screen's controller over
// the container.
struct UserInfoFixture : RouterViewFixture {
    // Held by pointer so that a test can reset() it while a question or a request is still open.
    // As a member of the derived struct it is also destroyed before the inherited container it
    // points to.
    std::unique_ptr<UserInfoController> screen;
    // The baseline for stops(). Tests compare against it, so a stop during the setup is not taken
    // for one caused by the deletion.
    qsizetype stopsBefore = 0;

    // The order matters: sign in, build the playback engine, let posted events run, take the
    // baseline, and only then create the controller. A baseline taken earlier would blame the
    // controller for stops that belong to the setup.
    UserInfoFixture()
    {
        skipWelcome();
        signInAsStore1234();
        // Called for its effect alone: the getter builds the engine, and the returned provider is
        // not needed.
        container->playbackProvider();
        QCoreApplication::processEvents();
        stopsBefore = stops();
        screen = std::make_unique<UserInfoController>();
        screen->setContainer(container.get());
    }

    qsizetype stops() const { return platform.audioPlayer->calls.count(u"stop"_s); }
};

// The text must carry its own zone: "Z" gives a UTC time and "+09:00" keeps that offset. Without
// either, Qt reads local time and the expected dates would depend on the machine. Text that does
// not parse gives an invalid QDateTime.
QDateTime utc(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

} // namespace

// addColumn and QFETCH carry values through the meta-type system, which has to know these types
// first. QList<Row> needs no line of its own, since Qt derives it from the declared element type.
Q_DECLARE_METATYPE(std::optional<User>)
Q_DECLARE_METATYPE(UserInfoController::Profile)
Q_DECLARE_METATYPE(UserInfoController::ProviderBadge)
Q_DECLARE_METATYPE(UserInfoController::InfoRow)
Q_DECLARE_METATYPE(Subscription)

class TestUserInfoController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void derivedValues_data()
    {
        QTest::addColumn<std::optional<User>>("user");
        QTest::addColumn<Profile>("profile");
        QTest::addColumn<Badge>("badge");

        const QColor white(Qt::white);
        const QColor grey(Qt::gray);
        // Varies only the provider and the nickname. The explicit std::optional return matters
        // because a table cell must have exactly its column's type; a plain User would not match.
        const auto user = [](QString provider, QString nickname = u"루모카페"_s) {
            return std::optional<User>(User{u"user-1"_s, u"cafe@lumo.example"_s, std::move(nickname),
                                            u"http://127.0.0.1:9/p.png"_s, std::move(provider)});
        };
        // With no user the name falls back to a placeholder and the other fields stay empty; the
        // empty code then gives the "-" label and the grey "?" badge.
        QTest::newRow("no user") << std::optional<User>() << Profile{u"사용자"_s, {}, {}, {}}
                                 << Badge{u"-"_s, u"?"_s, white, grey};
        QTest::newRow("google") << user(u"google"_s)
                                << Profile{u"루모카페"_s, u"cafe@lumo.example"_s, u"google"_s, u"http://127.0.0.1:9/p.png"_s}
                                << Badge{u"Google"_s, u"G"_s, white, QColor(0x42, 0x85, 0xF4)};
        QTest::newRow("kakao") << user(u"kakao"_s)
                               << Profile{u"루모카페"_s, u"cafe@lumo.example"_s, u"kakao"_s, u"http://127.0.0.1:9/p.png"_s}
                               << Badge{u"카카오"_s, u"K"_s, QColor(Qt::black), QColor(0xFE, 0xE5, 0x00)};
        QTest::newRow("apple") << user(u"apple"_s)
                               << Profile{u"루모카페"_s, u"cafe@lumo.example"_s, u"apple"_s, u"http://127.0.0.1:9/p.png"_s}
                               << Badge{u"Apple"_s, u"A"_s, white, QColor(Qt::black)};
        // The label reads "Google" here because an unrecognised code is shown as it came, not
        // because it matched. The "?" and the grey circle tell the two cases apart.
        QTest::newRow("codes compare exactly") << user(u"Google"_s)
                                               << Profile{u"루모카페"_s, u"cafe@lumo.example"_s, u"Google"_s,
                                                          u"http://127.0.0.1:9/p.png"_s}
                                               << Badge{u"Google"_s, u"?"_s, white, grey};
        QTest::newRow("unknown code") << user(u"naver"_s)
                                      << Profile{u"루모카페"_s, u"cafe@lumo.example"_s, u"naver"_s,
                                                 u"http://127.0.0.1:9/p.png"_s}
                                      << Badge{u"naver"_s, u"?"_s, white, grey};
        // The placeholder name stands for a missing user, not for a missing nickname: a user with
        // an empty one keeps it empty.
        QTest::newRow("empty code, empty nickname stays empty")
            << user(QString(), QString()) << Profile{QString(), u"cafe@lumo.example"_s, {}, u"http://127.0.0.1:9/p.png"_s}
            << Badge{u"-"_s, u"?"_s, white, grey};
    }

    void derivedValues()
    {
        QFETCH(std::optional<User>, user);
        QFETCH(Profile, profile);
        QFETCH(Badge, badge);
        const Profile shown = UserInfoController::profileFor(user);
        QCOMPARE(shown.name, profile.name);
        QCOMPARE(shown.email, profile.email);
        QCOMPARE(shown.providerCode, profile.providerCode);
        QCOMPARE(shown.profileImage, profile.profileImage);
        // Takes the code from the derived profile rather than from the table, so the two functions
        // are checked as a chain.
        const Badge drawn = UserInfoController::providerBadge(shown.providerCode);
        QCOMPARE(drawn.label, badge.label);
        QCOMPARE(drawn.letter, badge.letter);
        QCOMPARE(drawn.letterColor, badge.letterColor);
        QCOMPARE(drawn.circleColor, badge.circleColor);
    }

    void subscriptionRows_data()
    {
        QTest::addColumn<Subscription>("subscription");
        QTest::addColumn<QList<Row>>("rows");

        const Row none{Icons::crownCode, u"이용중인 플랜"_s, u"미구독"_s};
        const Row expired{Icons::activityCode, u"상태"_s, u"만료됨"_s};
        // A default Subscription has no plan, counts as expired and has no date, hence two rows
        // and no date row.
        QTest::newRow("no plan, expired") << Subscription{} << QList<Row>{none, expired};

        Subscription monthly;
        monthly.planType = PlanType::monthly;
        monthly.status = SubscriptionStatus::active;
        monthly.expiresAt = utc("2026-04-01T00:00:00Z");
        QTest::newRow("monthly, active")
            << monthly
            << QList<Row>{{Icons::crownCode, u"이용중인 플랜"_s, u"월간 구독"_s},
                          {Icons::activityCode, u"상태"_s, u"이용중"_s},
                          {Icons::calendarCode, u"만료일"_s, u"2026.04.01"_s}};

        Subscription canceled;
        canceled.planType = PlanType::yearly;
        canceled.status = SubscriptionStatus::canceled;
        // Half an hour before midnight UTC, so a conversion to local time would show: at +09:00
        // this is already 08:30 on 1 January 2027, while the row must say 2026.12.31.
        canceled.expiresAt = utc("2026-12-31T23:30:00Z");
        QTest::newRow("canceled: usable until")
            << canceled
            << QList<Row>{{Icons::crownCode, u"이용중인 플랜"_s, u"연간 구독"_s},
                          {Icons::activityCode, u"상태"_s, u"해지됨"_s},
                          {Icons::calendarCode, u"이용 가능일"_s, u"2026.12.31"_s}};

        // Without an expiry the date row is left out altogether, not shown blank.
        Subscription trial;
        trial.planType = PlanType::trial;
        trial.status = SubscriptionStatus::trial;
        QTest::newRow("trial without a date")
            << trial
            << QList<Row>{{Icons::crownCode, u"이용중인 플랜"_s, u"무료 체험"_s},
                          {Icons::activityCode, u"상태"_s, u"체험중"_s}};

        Subscription expiredWithDate;
        expiredWithDate.status = SubscriptionStatus::expired;
        // 10:00 at +09:00 is 01:00 UTC, so the date stays 5 January.
        expiredWithDate.expiresAt = utc("2026-01-05T10:00:00+09:00");
        QTest::newRow("expired with a date, offset read in UTC")
            << expiredWithDate << QList<Row>{none, expired, {Icons::calendarCode, u"만료일"_s, u"2026.01.05"_s}};
    }

    void subscriptionRows()
    {
        QFETCH(Subscription, subscription);
        QFETCH(QList<Row>, rows);
        const QList<Row> shown = UserInfoController::subscriptionRows(subscription);
        // A mismatch ends the test function here, which keeps the indexing below within both
        // lists.
        QCOMPARE(shown.size(), rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QCOMPARE(shown[i].icon, rows[i].icon);
            QCOMPARE(shown[i].label, rows[i].label);
            QCOMPARE(shown[i].value, rows[i].value);
        }
    }

    // Opening fetches the subscription; the rows follow its answer. Before
    // it there are none: the empty subscription would read as a lapsed one.
    void openingFetchesTheSubscription()
    {
        UserInfoFixture f;
        QCOMPARE(f.screen->currentSubscriptionRows().size(), 0);
        f.screen->open();
        QTRY_VERIFY(!f.container->subscriptionProvider().isLoading());
        // Exactly one request in the fixture's whole life, so the setup has not fetched the
        // subscription beforehand.
        QCOMPARE(f.server.requestsTo("GET", DevServer::api(u"/subscription"_s)).size(), 1);
        const QList<Row> rows = f.screen->currentSubscriptionRows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].value, u"월간 구독"_s);
        QCOMPARE(rows[2].label, u"만료일"_s);
    }

    // A failed fetch tells no subscription: no rows but the failure, until
    // a pull brings one; a failure after that keeps the last one shown.
    void aFailedFetchIsNotALapsedSubscription()
    {
        UserInfoFixture f;
        const QString path = DevServer::api(u"/subscription"_s);
        const QString serverError = u"서버 오류가 발생했습니다. 잠시 후 다시 시도해주세요."_s;
        SubscriptionNotifier &subscription = f.container->subscriptionProvider();
        // Serves a single request; the refresh further down gets the demo answer again.
        f.server.enqueue("GET", path, DevAnswer::error(500, "INTERNAL"));
        f.screen->open();
        // Read before the event loop has run, so the answer cannot have arrived and the loading
        // text is still due.
        QCOMPARE(f.screen->subscriptionNote(), u"구독 정보를 불러오는 중..."_s);
        QTRY_VERIFY(!subscription.isLoading());
        QVERIFY(f.screen->currentSubscriptionRows().isEmpty());
        QCOMPARE(f.screen->subscriptionNote(), serverError);

        f.screen->refresh();
        QVERIFY(f.screen->refreshing());
        QTRY_VERIFY(!f.screen->refreshing());
        QCOMPARE(f.screen->subscriptionNote(), QString());
        QCOMPARE(f.screen->currentSubscriptionRows().size(), 3);
        QCOMPARE(f.screen->currentSubscriptionRows().first().value, u"월간 구독"_s);

        f.server.enqueue("GET", path, DevAnswer::error(500, "INTERNAL"));
        f.screen->open();
        QTRY_VERIFY(!subscription.isLoading());
        // The same failure as before, but now there are rows to keep, so no note replaces them.
        QCOMPARE(f.screen->subscriptionNote(), QString());
        QCOMPARE(f.screen->currentSubscriptionRows().first().value, u"월간 구독"_s);
        // The failed opening, the refresh and the second failed opening: each one asked the
        // server.
        QCOMPARE(f.server.requestsTo("GET", path).size(), 3);
    }

    // A refused deletion: the red snack bar with the sign-in state's
    // message, the error cleared, still signed in, the player stopped.
    void failedDeletionShowsTheRedSnackBar()
    {
        UserInfoFixture f;
        f.server.enqueue("DELETE", DevServer::api(u"/auth/account"_s), DevAnswer::error(500, "INTERNAL"));
        // The coroutine runs at once up to its question, so the dialog can be read without
        // waiting. The task is kept so that the test can wait for the rest after answering.
        QCoro::Task<> deletion = f.screen->handleDeleteAccount();
        OverlayRequest *dialog = f.overlay().topRequest();
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), u"회원 탈퇴"_s);
        QCOMPARE(dialog->message(), u"탈퇴 시 모든 데이터가 삭제되며 복구할 수 없습니다.\n정말 탈퇴하시겠습니까?"_s);
        dialog->answer(true);
        wait(std::move(deletion));
        QCOMPARE(f.stops(), f.stopsBefore + 1);

        QVERIFY(f.overlay().hasSnackBar());
        QVERIFY(f.overlay().snackBarIsError());
        QCOMPARE(f.overlay().snackBarColor(), QColor(u"#E53935"_s));
        QCOMPARE(f.overlay().snackBarText(), u"서버 오류가 발생했습니다. 잠시 후 다시 시도해주세요."_s);
        QVERIFY(!f.auth().hasError());
        QVERIFY(f.auth().isAuthenticated());
    }

    // Once the screen has gone, a failure shows nothing.
    void failureAfterTheScreenWentShowsNothing()
    {
        UserInfoFixture f;
        // Keeps the request unanswered until release(), which leaves time to destroy the
        // controller in between.
        DevHold *hold = f.server.holdNext("DELETE", DevServer::api(u"/auth/account"_s));
        f.screen->deleteAccount();
        f.overlay().topRequest()->answer(true);
        // The request must have reached the server before the controller goes; otherwise this
        // would not test a failure that arrives late.
        QTRY_VERIFY(hold->hasArrived());
        f.screen.reset();
        hold->release(DevAnswer::error(500, "INTERNAL"));
        QTRY_VERIFY(!f.auth().isLoading());
        // Gives anything queued by the failure a chance to run, so that a late snack bar would be
        // caught by the next check.
        QCoreApplication::processEvents();
        QVERIFY(!f.overlay().hasSnackBar());
        QVERIFY(f.auth().hasError()); // left for whoever shows it
    }

    // The screen goes while it asks: the question goes with it, and the
    // account stays.
    void questionClosesWithTheScreen()
    {
        UserInfoFixture f;
        f.screen->deleteAccount();
        // A guarded pointer, because the request may be deleted along with the screen; the check
        // below accepts either a null pointer or a closed request.
        QPointer<OverlayRequest> dialog = f.overlay().topRequest();
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), u"회원 탈퇴"_s);
        f.screen.reset();
        QCOMPARE(f.overlay().openCount(), 0);
        QVERIFY(!dialog || dialog->isClosed());
        // Lets any continuation of the closed question run first, so the checks below would notice
        // a deletion sent late.
        QCoreApplication::processEvents();
        QVERIFY(f.auth().isAuthenticated());
        QVERIFY(f.server.requestsTo("DELETE", DevServer::api(u"/auth/account"_s)).isEmpty());
        QCOMPARE(f.stops(), f.stopsBefore);
    }

    // Two ways to decline: answering no, and going back without an answer. Both must end the task
    // and leave the account and the playback alone.
    void cancelledDeletionLeavesPlayback_data()
    {
        QTest::addColumn<bool>("dismiss");
        QTest::newRow("cancel") << false;
        QTest::newRow("dismissed") << true;
    }

    void cancelledDeletionLeavesPlayback()
    {
        QFETCH(bool, dismiss);
        UserInfoFixture f;
        QCoro::Task<> deletion = f.screen->handleDeleteAccount();
        if (dismiss)
            f.overlay().topRequest()->back();
        else
            f.overlay().topRequest()->answer(false);
        // The task has to finish before the checks, since a stop or a request could otherwise
        // still follow them.
        wait(std::move(deletion));
        QCOMPARE(f.stops(), f.stopsBefore);
        QVERIFY(f.auth().isAuthenticated());
        QVERIFY(f.server.requestsTo("DELETE", DevServer::api(u"/auth/account"_s)).isEmpty());
    }
};

// The test class is defined in this .cpp, so its moc output is included below, after the class;
// without it the Q_OBJECT code would be missing at link time.
QTEST_MAIN(TestUserInfoController)
#include "tst_user_info_controller.moc"
