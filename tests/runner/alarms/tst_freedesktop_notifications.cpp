/*
 * Runs FreedesktopNotifications against a fake notification server over a real session bus. A
 * show() call travels as a D-Bus Notify to the fake, which records it and returns a number; a
 * click travels back as an ActionInvoked signal with that number and comes out as tapped with the
 * payload. One test puts PushService on top, to follow a push message to the desktop and its click
 * back to the tap handler. Each fake takes the well-known service name and gives it up when
 * destroyed, so only one may live at a time. The last two tests build no fake and expect just a
 * log line.
 */
#include "facility_skip.h"
#include "auth_fixture.h"
#include "fake_platform.h"
#include "log_capture.h"
#include "task_wait.h"

#include "plugins/freedesktop_notifications.h"
#include "services/auth/device_api.h"
#include "services/push/push_service.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Serves as the bus name and as the interface of the signals sent below, and must stay equal to
// the literal in Q_CLASSINFO.
const QString serviceName = u"org.freedesktop.Notifications"_s;
const QString objectPath = u"/org/freedesktop/Notifications"_s;

// A notification server on its own connection to the test's session bus:
// it records every Notify call and numbers the notifications as a real
// server does.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString appName;
        uint replacesId;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout;
    };
    QList<Call> calls;
    QStringList capabilities{u"actions"_s, u"body"_s};
    // Lets a test see whether the client asks again or remembers the first answer.
    int capabilityQueries = 0;

    FakeNotificationServer()
        : _bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-notification-server"_s))
    {
        // The object is exported before the name is taken, so a client that finds the name also
        // finds the object behind it.
        _registered = _bus.registerObject(objectPath, this, QDBusConnection::ExportAllSlots)
            && _bus.registerService(serviceName);
    }
    ~FakeNotificationServer() override
    {
        // The name must be free again for the next fake, and for withoutServerOnlyLogs, which
        // relies on nobody owning it.
        _bus.unregisterService(serviceName);
        _bus.unregisterObject(objectPath);
        QDBusConnection::disconnectFromBus(_bus.name());
    }

    bool isRegistered() const { return _registered; }

    void emitActionInvoked(uint id, const QString &action)
    {
        // Built by hand because the class declares no such signal. It is broadcast without a
        // destination, so the client has to pick out its own numbers.
        QDBusMessage signal = QDBusMessage::createSignal(objectPath, serviceName, u"ActionInvoked"_s);
        signal << id << action;
        _bus.send(signal);
    }

public Q_SLOTS:
    QStringList GetCapabilities()
    {
        ++capabilityQueries;
        return capabilities;
    }

    // The parameter types form the D-Bus signature, so changing one would stop the client's call
    // from matching this slot. The unnamed argument is not recorded.
    uint Notify(const QString &appName, uint replacesId, const QString &, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout)
    {
        calls.append({appName, replacesId, summary, body, actions, hints, expireTimeout});
        // A replacesId of 0 asks for a new notification: the first gets 41, the next 42. Any other
        // value is handed back, as the replaced notification keeps its number.
        return replacesId != 0 ? replacesId : ++_lastId;
    }

private:
    QDBusConnection _bus;
    bool _registered = false;
    // The tests count on 41 as the first number. It differs from the ids they pass to show(), so
    // mixing up the two kinds of id would fail.
    uint _lastId = 40;
};

} // namespace

class TestFreedesktopNotifications : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The connection is checked first, because without one there is no bus interface to ask
        // about the service name.
        if (!QDBusConnection::sessionBus().isConnected())
            SKIP_WITHOUT_FACILITY("no session bus (run under dbus-run-session)");
        // A real server would get the test's notifications.
        if (QDBusConnection::sessionBus().interface()->isServiceRegistered(serviceName))
            SKIP_WITHOUT_FACILITY("a notification server runs on this session bus");
    }

    void showSendsNotify()
    {
        FakeNotificationServer server;
        QVERIFY(server.isRegistered());
        FreedesktopNotifications notifications;

        wait(notifications.initialize());
        wait(notifications.show(101, u"루모뮤직"_s, u"매장 음악 재생을 시작합니다"_s, QString()));

        QCOMPARE(server.calls.size(), 1);
        const auto &call = server.calls[0];
        QCOMPARE(call.appName, u"루모뮤직"_s);
        QCOMPARE(call.replacesId, 0u);
        QCOMPARE(call.summary, u"루모뮤직"_s);
        QCOMPARE(call.body, u"매장 음악 재생을 시작합니다"_s);
        // An empty payload leaves nothing to deliver on a click, so no action is offered.
        QVERIFY(call.actions.isEmpty());
        QCOMPARE(call.hints.value(u"desktop-entry"_s).toString(), u"com.dalwen.lumomusic"_s);
        // In the protocol, -1 leaves the display time to the server.
        QCOMPARE(call.expireTimeout, -1);
    }

    void sameIdReplacesItsNotification()
    {
        FakeNotificationServer server;
        QVERIFY(server.isRegistered());
        FreedesktopNotifications notifications;

        wait(notifications.show(7, u"a"_s, u"1"_s, QString()));
        wait(notifications.show(7, u"a"_s, u"2"_s, QString()));
        wait(notifications.show(8, u"b"_s, u"3"_s, QString()));

        QCOMPARE(server.calls.size(), 3);
        // The first show of id 7 was numbered 41, so the second must replace 41, not 7. Id 8 has
        // no earlier notification and sends 0. show() is also used here without initialize().
        QCOMPARE(server.calls[1].replacesId, 41u);
        QCOMPARE(server.calls[2].replacesId, 0u);
    }

    void clickGivesThePayload()
    {
        FakeNotificationServer server;
        QVERIFY(server.isRegistered());
        FreedesktopNotifications notifications;
        QSignalSpy tapped(&notifications, &LocalNotifications::tapped);

        wait(notifications.show(5, u"새 음악"_s, u"본문"_s, u"song:12"_s));
        QCOMPARE(server.calls[0].actions.value(0), u"default"_s);

        // Another application's notification, then ours.
        server.emitActionInvoked(999, u"default"_s);
        // Both signals leave on one connection and arrive in order, so by the time this one gives
        // a tap, 999 has already been passed over. A count of 1 therefore covers both.
        server.emitActionInvoked(41, u"default"_s);
        QVERIFY(tapped.wait());
        QCOMPARE(tapped.size(), 1);
        QCOMPARE(tapped[0][0].toString(), u"song:12"_s);
    }

    void bodyIsEscapedWhereTheServerReadsMarkup_data()
    {
        QTest::addColumn<bool>("markup");
        QTest::addColumn<QString>("body");
        QTest::newRow("body-markup") << true << u"&lt;b&gt;할인&lt;/b&gt; &amp; 신곡"_s;
        QTest::newRow("plain server") << false << u"<b>할인</b> & 신곡"_s;
    }

    void bodyIsEscapedWhereTheServerReadsMarkup()
    {
        QFETCH(bool, markup);
        QFETCH(QString, body);
        FakeNotificationServer server;
        QVERIFY(server.isRegistered());
        // Has to be added before the first show(), as the client asks for the capabilities once
        // and keeps the answer.
        if (markup)
            server.capabilities << u"body-markup"_s;
        FreedesktopNotifications notifications;

        wait(notifications.show(1, u"<i>공지</i>"_s, u"<b>할인</b> & 신곡"_s, QString()));
        // Its text does not matter; a second show() is needed for the query count below to mean
        // anything.
        wait(notifications.show(2, u"a"_s, u"b"_s, QString()));

        QCOMPARE(server.calls.size(), 2);
        QCOMPARE(server.calls[0].body, body);
        // The summary is plain text by the protocol: never escaped.
        QCOMPARE(server.calls[0].summary, u"<i>공지</i>"_s);
        QCOMPARE(server.capabilityQueries, 1);
    }

    // A message shown while the application is in front, clicked on the
    // desktop, reaches the tap routing with the message's data.
    void clickOnAMessageReachesTheTapRouting()
    {
        FakeNotificationServer server;
        QVERIFY(server.isRegistered());
        server.capabilities << u"body-markup"_s;
        AuthFixture auth;
        wait(auth.service.verifyDeviceCode(u"1234"_s));
        DeviceApi devices(auth.api);
        FakePushPlatform platform;
        platform.withMessaging = true;
        FreedesktopNotifications notifications;
        // Declared after the objects it is given by reference or pointer, so it is destroyed
        // before them.
        PushService push(devices, &platform, &notifications);
        QList<QVariantMap> taps;
        push.setOnNotificationTap([&](const QVariantMap &data) { taps << data; });
        wait(push.initialize());

        const QVariantMap data{{u"notification_type"_s, u"notice"_s}, {u"deep_link_value"_s, u"lumomusic://notices/7"_s}};
        Q_EMIT platform.client.foregroundMessage(
            PushMessage{data, PushNotification{u"새 공지"_s, u"점검 <안내>"_s}, u"m-7"_s});
        // Emitting the message returns no task to wait for, so the test polls until the
        // notification has reached the server.
        QTRY_COMPARE(server.calls.size(), 1);
        QCOMPARE(server.calls[0].body, u"점검 &lt;안내&gt;"_s);
        QCOMPARE(server.calls[0].actions.value(0), u"default"_s);

        server.emitActionInvoked(41, u"default"_s);
        QTRY_COMPARE(taps.size(), 1);
        // The whole data map must come back, not only the link, after its trip through the
        // notification's payload.
        QCOMPARE(taps[0], data);
    }

    void withoutServerOnlyLogs()
    {
        // With no fake built, nobody owns the service name. The wait must still finish normally: a
        // missing server is logged, not thrown.
        FreedesktopNotifications notifications;
        LogCapture log;

        wait(notifications.show(101, u"루모뮤직"_s, u"본문"_s, QString()));

        QVERIFY(log.contains(u"[Notifications] 알림 서비스 없음, 알림 생략: 루모뮤직"_s));
    }

    void withoutBusOnlyLogs()
    {
        // No connection was opened under this name, so the object is a disconnected one even while
        // the session bus is up. The log text differs from the missing server's, which tells the
        // two cases apart.
        FreedesktopNotifications notifications(QDBusConnection(u"never-connected"_s));
        LogCapture log;

        wait(notifications.show(101, u"루모뮤직"_s, u"본문"_s, QString()));

        QVERIFY(log.contains(u"[Notifications] 세션 버스 없음, 알림 생략: 루모뮤직"_s));
    }
};

// A guiless main gives the event loop that D-Bus delivery needs, without a display.
QTEST_GUILESS_MAIN(TestFreedesktopNotifications)
#include "tst_freedesktop_notifications.moc"
