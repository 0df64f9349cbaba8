#include "log_capture.h"
#include "task_wait.h"

#include "plugins/freedesktop_notifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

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

    FakeNotificationServer()
        : _bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-notification-server"_s))
    {
        _registered = _bus.registerObject(objectPath, this, QDBusConnection::ExportAllSlots)
            && _bus.registerService(serviceName);
    }
    ~FakeNotificationServer() override
    {
        _bus.unregisterService(serviceName);
        _bus.unregisterObject(objectPath);
        QDBusConnection::disconnectFromBus(_bus.name());
    }

    bool isRegistered() const { return _registered; }

    void emitActionInvoked(uint id, const QString &action)
    {
        QDBusMessage signal = QDBusMessage::createSignal(objectPath, serviceName, u"ActionInvoked"_s);
        signal << id << action;
        _bus.send(signal);
    }

public Q_SLOTS:
    uint Notify(const QString &appName, uint replacesId, const QString &, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout)
    {
        calls.append({appName, replacesId, summary, body, actions, hints, expireTimeout});
        return replacesId != 0 ? replacesId : ++_lastId;
    }

private:
    QDBusConnection _bus;
    bool _registered = false;
    uint _lastId = 40;
};

} // namespace

class TestFreedesktopNotifications : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (run under dbus-run-session)");
        // A real server would get the test's notifications.
        if (QDBusConnection::sessionBus().interface()->isServiceRegistered(serviceName))
            QSKIP("a notification server runs on this session bus");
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
        QVERIFY(call.actions.isEmpty());
        QCOMPARE(call.hints.value(u"desktop-entry"_s).toString(), u"com.dalwen.lumomusic"_s);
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
        server.emitActionInvoked(41, u"default"_s);
        QVERIFY(tapped.wait());
        QCOMPARE(tapped.size(), 1);
        QCOMPARE(tapped[0][0].toString(), u"song:12"_s);
    }

    void withoutServerOnlyLogs()
    {
        FreedesktopNotifications notifications;
        LogCapture log;

        wait(notifications.show(101, u"루모뮤직"_s, u"본문"_s, QString()));

        QVERIFY(log.contains(u"[Notifications] 알림 서비스 없음, 알림 생략: 루모뮤직"_s));
    }

    void withoutBusOnlyLogs()
    {
        FreedesktopNotifications notifications(QDBusConnection(u"never-connected"_s));
        LogCapture log;

        wait(notifications.show(101, u"루모뮤직"_s, u"본문"_s, QString()));

        QVERIFY(log.contains(u"[Notifications] 세션 버스 없음, 알림 생략: 루모뮤직"_s));
    }
};

QTEST_GUILESS_MAIN(TestFreedesktopNotifications)
#include "tst_freedesktop_notifications.moc"
