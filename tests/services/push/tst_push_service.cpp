/*
 * Runs PushService through its life cycle against fakes: set-up, incoming messages, token
 * refreshes and clean-up. The fake messaging client emits the signals a real one would, desktop
 * notifications are recorded, and token registrations go over HTTP to a loopback server whose
 * requests are counted. Tests usually build a PushFixture, wait for initialize(), emit a signal
 * and compare the recorded callbacks and requests. Answers queued on the server are used by the
 * next matching request, so where they are queued decides which request fails.
 */
#include "auth_fixture.h"
#include "fake_platform.h"
#include "log_capture.h"
#include "task_wait.h"

#include "services/auth/device_api.h"
#include "services/push/push_service.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The full path, as the server's enqueue and requestsTo take it; lastBody is given the short form.
const QString tokenPath = DevServer::api(u"/devices/token"_s);

// Every message gets the same id, m-1, so tests that need messages told apart must do it by data
// or by what the service adds.
PushMessage messageOf(QVariantMap data, std::optional<PushNotification> notification = std::nullopt)
{
    return PushMessage{std::move(data), std::move(notification), u"m-1"_s};
}

// The push service of a signed-in device, over a messaging client the test
// drives, desktop notifications that record, and the loopback server.
struct PushFixture : AuthFixture {
    PushFixture()
    {
        // Signing in makes requests of its own; clearing them afterwards lets the tests count from
        // zero.
        wait(service.verifyDeviceCode(u"1234"_s));
        server.clearRequests();
        platform.withMessaging = true;
        // Callbacks are set before initialize(), so messages arriving during set-up are recorded
        // too. The tap callback is left out on purpose: see tapsRecorded().
        push.onForceLogout = [this](const QVariantMap &data) { forcedLogouts << data; };
        push.onForegroundNotification = [this] { ++refreshes; };
    }

    DeviceApi devices{api};
    FakePushPlatform platform;
    // A shorthand into platform, which therefore has to be declared first.
    FakePushMessaging &client = platform.client;
    FakeLocalNotifications notifications;
    // Keeps using devices, platform and notifications, so it is declared after them and destroyed
    // before them.
    PushService push{devices, &platform, &notifications};
    QList<QVariantMap> forcedLogouts;
    QList<QVariantMap> taps;
    int refreshes = 0;

    // Counts token requests by method: POST registers a token, DELETE removes it.
    int requests(const QByteArray &method) const { return int(server.requestsTo(method, tokenPath).size()); }
    // Separate from the constructor because the moment matters: a tap that arrives before this
    // call is held by the service and delivered when the callback is set.
    void tapsRecorded()
    {
        push.setOnNotificationTap([this](const QVariantMap &data) { taps << data; });
    }
};

} // namespace

class TestPushService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void setUp_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<int>("posts");
        QTest::addColumn<int>("subscriptions");
        // The DELETE follows from set-up having got past the messaging core, not from a registered
        // token: with permission refused by an exception there is no POST, yet clean-up still
        // sends one.
        QTest::addColumn<int>("deletesAtCleanup");

        QTest::newRow("all well") << "" << false << 1 << 3 << 1;
        QTest::newRow("no messaging core") << "no core" << false << 0 << 0 << 0;
        QTest::newRow("permission throws") << "permission" << true << 0 << 0 << 1;
        QTest::newRow("notifications throw") << "notifications" << true << 0 << 0 << 1;
        // Token trouble, here and in the next two rows, does not stop set-up: the three
        // subscriptions are still made, so a later refresh can register a token.
        QTest::newRow("empty token") << "empty token" << false << 0 << 3 << 1;
        QTest::newRow("token request throws") << "token" << false << 0 << 3 << 1;
        QTest::newRow("token POST answers 500") << "post 500" << false << 1 << 3 << 1;
    }

    void setUp()
    {
        QFETCH(QString, fault);
        QFETCH(bool, throws);
        QFETCH(int, posts);
        QFETCH(int, subscriptions);
        QFETCH(int, deletesAtCleanup);
        PushFixture f;
        // Overrides the true set by the fixture, which works because the platform is not consulted
        // until initialize().
        f.platform.withMessaging = fault != u"no core";
        f.client.failPermission = fault == u"permission";
        f.notifications.failInitialize = fault == u"notifications";
        f.client.failToken = fault == u"token";
        if (fault == u"empty token")
            f.client.token.clear();
        // Queued after the sign-in, so the 500 goes to the registration made by initialize().
        if (fault == u"post 500")
            f.server.enqueue("POST", tokenPath, DevAnswer::error(500, u"INTERNAL_ERROR"_s));
        LogCapture log;

        bool thrown = false;
        try {
            wait(f.push.initialize());
        } catch (const FakeFailure &) {
            // Catching just FakeFailure lets an unexpected exception fail the test.
            thrown = true;
        }

        QCOMPARE(thrown, throws);
        QCOMPARE(f.requests("POST"), posts);
        QCOMPARE(f.client.subscriptions(), subscriptions);
        // Covers the row answered with 500 as well: the token was sent even though it was refused.
        if (posts == 1)
            QCOMPARE(f.lastBody("POST", u"/devices/token"_s).value(u"device_token"_s).toString(), u"push-token-1"_s);
        // Completion is logged when set-up reaches its end, which includes the rows where the
        // token failed but not the one without a messaging core.
        QCOMPARE(log.contains(u"[PushService] 초기화 완료"_s), !throws && subscriptions == 3);
        if (fault == u"post 500")
            QVERIFY(log.contains(u"[PushService] 토큰 등록 실패: "_s));

        // Clean-up must also work after a set-up that threw or stopped early, and leave no
        // subscription behind.
        wait(f.push.cleanup());
        QCOMPARE(f.requests("DELETE"), deletesAtCleanup);
        QCOMPARE(f.client.subscriptions(), 0);
    }

    void foreground_data()
    {
        QTest::addColumn<QVariantMap>("data");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("forcedLogout");
        QTest::addColumn<bool>("refreshed");

        const QVariantMap force{{u"type"_s, u"force_logout"_s}, {u"message"_s, u"다른 기기"_s}};
        const QVariantMap notice{{u"notification_type"_s, u"notice"_s}, {u"related_id"_s, u"3"_s}};
        // The message has a visible part, yet nothing is shown or refreshed: a forced sign-out
        // takes the place of the ordinary handling.
        QTest::newRow("force_logout") << force << true << false << true << false;
        // Without a visible part there is nothing to display, but the refresh callback still runs.
        QTest::newRow("data only") << notice << false << false << false << true;
        QTest::newRow("visible") << notice << true << true << false << true;
    }

    void foreground()
    {
        QFETCH(QVariantMap, data);
        QFETCH(bool, visible);
        QFETCH(bool, shown);
        QFETCH(bool, forcedLogout);
        QFETCH(bool, refreshed);
        PushFixture f;
        wait(f.push.initialize());

        const auto notification = visible ? std::optional(PushNotification{u"<b>새 공지</b>"_s, u"본문 & 내용"_s})
                                          : std::nullopt;
        Q_EMIT f.client.foregroundMessage(messageOf(data, notification));

        QCOMPARE(f.notifications.shown.size(), shown ? 1 : 0);
        if (shown) {
            // Title and body reach the notifications unchanged, with markup and ampersand
            // unescaped. The start of the entry is skipped because it holds the id.
            QVERIFY(f.notifications.shown[0].endsWith(u":<b>새 공지</b>:본문 & 내용"_s));
            // The message data travels as compact JSON, its keys in sorted order, so that a click
            // can hand it back.
            QCOMPARE(f.notifications.payloads[0], u"{\"notification_type\":\"notice\",\"related_id\":\"3\"}"_s);
        }
        QCOMPARE(f.forcedLogouts, forcedLogout ? QList<QVariantMap>{data} : QList<QVariantMap>{});
        QCOMPARE(f.refreshes, refreshed ? 1 : 0);
    }

    void messagesShowUnderTheirOwnIds()
    {
        PushFixture f;
        wait(f.push.initialize());
        const PushNotification shown{u"t"_s, u"b"_s};

        Q_EMIT f.client.foregroundMessage(messageOf({}, shown));
        Q_EMIT f.client.foregroundMessage(messageOf({}, shown));

        QCOMPARE(f.notifications.shown.size(), 2);
        // Message id and text are equal for both, so the entries can differ just in the
        // notification id; a shared id could make the second replace the first.
        QVERIFY(f.notifications.shown[0] != f.notifications.shown[1]);
    }

    void openedFromBackground_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("forcedLogouts");
        QTest::addColumn<int>("taps");
        QTest::newRow("force_logout") << "force_logout" << 1 << 0;
        QTest::newRow("ordinary") << "notice" << 0 << 1;
    }

    void openedFromBackground()
    {
        QFETCH(QString, type);
        QFETCH(int, forcedLogouts);
        QFETCH(int, taps);
        PushFixture f;
        f.tapsRecorded();
        wait(f.push.initialize());
        const QVariantMap data{{u"type"_s, type}};

        // The message carries a visible part to show that opening it does not display it a second
        // time.
        Q_EMIT f.client.messageOpenedApp(messageOf(data, PushNotification{u"t"_s, u"b"_s}));

        QCOMPARE(f.forcedLogouts.size(), forcedLogouts);
        QCOMPARE(f.taps.size(), taps);
        if (taps)
            QCOMPARE(f.taps[0], data);
        QCOMPARE(f.notifications.shown.size(), 0);
    }

    void initialMessageIsATap()
    {
        PushFixture f;
        // Even a forced sign-out: the message only started the application.
        const QVariantMap data{{u"type"_s, u"force_logout"_s}};
        // Set before initialize(), which asks the client for the message that started the
        // application.
        f.client.initialMessage = messageOf(data);
        f.tapsRecorded();

        wait(f.push.initialize());

        QCOMPARE(f.taps, QList<QVariantMap>{data});
        QVERIFY(f.forcedLogouts.isEmpty());
    }

    void pendingTapIsDeliveredOnce()
    {
        PushFixture f;
        wait(f.push.initialize());
        const QVariantMap first{{u"related_id"_s, u"1"_s}};
        const QVariantMap second{{u"related_id"_s, u"2"_s}};

        Q_EMIT f.client.messageOpenedApp(messageOf(first));
        Q_EMIT f.client.messageOpenedApp(messageOf(second));
        f.tapsRecorded();
        // One tap is held, and a newer one replaces it: the data with id 1 is dropped, and setting
        // the callback delivers id 2 at once.
        QCOMPARE(f.taps, QList<QVariantMap>{second});

        // A later callback finds nothing held.
        f.tapsRecorded();
        QCOMPARE(f.taps.size(), 1);
        // With a callback in place the tap goes straight through and is not held.
        Q_EMIT f.client.messageOpenedApp(messageOf(first));
        QCOMPARE(f.taps, (QList<QVariantMap>{second, first}));
    }

    void pendingTapOutlivesCleanup()
    {
        PushFixture f;
        wait(f.push.initialize());
        const QVariantMap data{{u"related_id"_s, u"1"_s}};
        Q_EMIT f.client.messageOpenedApp(messageOf(data));

        // Clean-up drops the subscriptions but keeps the held tap, so it can still be delivered
        // afterwards.
        wait(f.push.cleanup());
        f.tapsRecorded();

        QCOMPARE(f.taps, QList<QVariantMap>{data});
    }

    void secondSetUpWithoutCleanupDeliversOnce()
    {
        PushFixture f;
        f.tapsRecorded();
        // A forced sign-out runs no clean-up; the next sign-in sets up again.
        wait(f.push.initialize());
        wait(f.push.initialize());

        // Three and not six: the second set-up replaces the subscriptions of the first.
        QCOMPARE(f.client.subscriptions(), 3);
        Q_EMIT f.client.foregroundMessage(messageOf({}, PushNotification{u"t"_s, u"b"_s}));
        Q_EMIT f.client.messageOpenedApp(messageOf({{u"type"_s, u"force_logout"_s}}));
        Q_EMIT f.client.tokenRefreshed(u"push-token-2"_s);
        // Two registrations from the two set-ups plus one for the refreshed token. The last is
        // sent asynchronously, hence the retrying comparison.
        QTRY_COMPARE(f.requests("POST"), 3);

        QCOMPARE(f.notifications.shown.size(), 1);
        QCOMPARE(f.refreshes, 1);
        QCOMPARE(f.forcedLogouts.size(), 1);
        f.roundTrip(f.api); // a second registration would have come before it
        QCOMPARE(f.requests("POST"), 3);
    }

    void tokenRefreshRegistersTheNewToken()
    {
        PushFixture f;
        wait(f.push.initialize());
        // Queued after set-up has used its own POST, so the failure hits push-token-2.
        f.server.enqueue("POST", tokenPath, DevAnswer::error(500, u"INTERNAL_ERROR"_s));
        LogCapture log;

        Q_EMIT f.client.tokenRefreshed(u"push-token-2"_s);
        // Waiting for the failure first keeps the two refreshes apart, so that push-token-3 is
        // surely the last body sent. It also shows that a failed registration does not end the
        // listening.
        QTRY_VERIFY(log.contains(u"[PushService] 갱신 토큰 등록 실패: "_s));
        Q_EMIT f.client.tokenRefreshed(u"push-token-3"_s);
        QTRY_COMPARE(f.requests("POST"), 3);

        QVERIFY(log.contains(u"[PushService] 토큰 갱신 감지"_s));
        QCOMPARE(f.lastBody("POST", u"/devices/token"_s).value(u"device_token"_s).toString(), u"push-token-3"_s);
    }

    void cleanupTwiceDeletesOnce()
    {
        PushFixture f;
        wait(f.push.initialize());

        wait(f.push.cleanup());
        wait(f.push.cleanup());

        QCOMPARE(f.requests("DELETE"), 1);
    }

    void failedDeleteIsIgnored()
    {
        PushFixture f;
        wait(f.push.initialize());
        // The failure must stay inside cleanup(): the wait below returns normally, and the
        // subscriptions are gone regardless.
        f.server.enqueue("DELETE", tokenPath, DevAnswer::error(500, u"INTERNAL_ERROR"_s));
        LogCapture log;

        wait(f.push.cleanup());

        QVERIFY(log.contains(u"[PushService] 토큰 삭제 실패 (무시): "_s));
        QCOMPARE(f.client.subscriptions(), 0);
    }

    void cleanupStopsAWaitingSetUp()
    {
        PushFixture f;
        f.client.holdPermission = true;
        // A QCoro task starts running at once, so initialize() has reached the permission request
        // before the next line. The task is kept to be awaited later.
        QCoro::Task<> setUp = f.push.initialize();
        QCOMPARE(f.client.permissionRequests, 1);

        wait(f.push.cleanup());
        // Resumes the set-up after clean-up has finished. It has to notice this and return before
        // asking for a token, subscribing or fetching the initial message.
        f.client.releasePermission();
        wait(std::move(setUp));

        // The DELETE comes from the clean-up, though no token had been registered yet.
        QCOMPARE(f.requests("DELETE"), 1);
        QCOMPARE(f.client.tokenRequests, 0);
        QCOMPARE(f.requests("POST"), 0);
        QCOMPARE(f.client.subscriptions(), 0);
        QCOMPARE(f.client.initialMessageRequests, 0);
        // The set-up that stopped left nothing for the next clean-up.
        wait(f.push.cleanup());
        QCOMPARE(f.requests("DELETE"), 1);
    }

    void desktopNotificationClickIsATap()
    {
        PushFixture f;
        f.tapsRecorded();
        wait(f.push.initialize());
        Q_EMIT f.client.foregroundMessage(
            messageOf({{u"deep_link_value"_s, u"lumomusic://notices/4"_s}}, PushNotification{u"t"_s, u"b"_s}));

        // Returns the payload exactly as it was shown, so the data must survive the way to JSON
        // and back. If nothing was shown, value(0) yields an empty string and the comparison below
        // fails instead of the access.
        Q_EMIT f.notifications.tapped(f.notifications.payloads.value(0));
        // A payload that does not parse is dropped and causes no tap, which is why one entry is
        // expected.
        Q_EMIT f.notifications.tapped(u"not json"_s);

        QCOMPARE(f.taps, (QList<QVariantMap>{{{u"deep_link_value"_s, u"lumomusic://notices/4"_s}}}));
    }

    void backgroundRoutineOnlySetsUpTheCoreAndLogs()
    {
        // No fixture is needed: the routine gets its platform as an argument and works without a
        // PushService or a signed-in device.
        FakePushPlatform platform;
        LogCapture log;

        wait(handleBackgroundPushMessage(platform, messageOf({}, PushNotification{u"t"_s, u"b"_s})));

        QCOMPARE(platform.initializeCalls, 1);
        QVERIFY(log.contains(u"[PushService] 백그라운드 메시지 수신: m-1"_s));
    }
};

QTEST_GUILESS_MAIN(TestPushService)
#include "tst_push_service.moc"
