#include "log_capture.h"
#include "plugins/screen_saver_wake_lock.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString service = u"org.freedesktop.ScreenSaver"_s;
const QString path = u"/org/freedesktop/ScreenSaver"_s;

// The screen saver on its own connection, as another process would be. It
// records the calls and can hold its Inhibit answers back.
class FakeScreenSaver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    FakeScreenSaver()
        : _bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-screen-saver"_s))
    {
        _bus.registerObject(path, this, QDBusConnection::ExportAllSlots);
        _bus.registerService(service);
    }
    ~FakeScreenSaver() override
    {
        _bus.unregisterService(service);
        _bus.unregisterObject(path);
        QDBusConnection::disconnectFromBus(_bus.name());
    }

    void release()
    {
        for (const auto &[call, cookie] : std::as_const(_held))
            _bus.send(call.createReply(cookie));
        _held.clear();
    }

    QList<QStringList> inhibits;
    QList<uint> uninhibits;
    QList<uint> cookies;
    bool holdAnswers = false;

public Q_SLOTS:
    uint Inhibit(const QString &application, const QString &reason)
    {
        inhibits << QStringList{application, reason};
        const uint cookie = 100 + uint(inhibits.size());
        cookies << cookie;
        if (holdAnswers) {
            setDelayedReply(true);
            _held << std::pair{message(), cookie};
        }
        return cookie;
    }
    void UnInhibit(uint cookie) { uninhibits << cookie; }
    void Sync() {}

private:
    QDBusConnection _bus;
    QList<std::pair<QDBusMessage, uint>> _held;
};

// Messages from one connection reach the fake in order, and its answers come
// back in order. One round trip: the fake has seen every earlier call; two:
// the wake lock has also handled every earlier answer and sent what follows.
void roundTrip(const QString &destination = service)
{
    const auto message = destination == service
        ? QDBusMessage::createMethodCall(service, path, service, u"Sync"_s)
        : QDBusMessage::createMethodCall(destination, u"/org/freedesktop/DBus"_s, destination, u"GetId"_s);
    QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(message));
    QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
    QVERIFY(finished.wait());
}

void settle()
{
    roundTrip();
    roundTrip();
}

} // namespace

class TestScreenSaverWakeLock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(QDBusConnection::sessionBus().isConnected()); }

    void holdsOneInhibition()
    {
        FakeScreenSaver saver;
        ScreenSaverWakeLock lock(QDBusConnection::sessionBus());

        lock.disable();
        lock.enable();
        lock.enable();
        QVERIFY(lock.isEnabled());
        settle();
        QCOMPARE(saver.inhibits, (QList<QStringList>{{u"루모뮤직"_s, u"음악 재생 중"_s}}));
        QVERIFY(saver.uninhibits.isEmpty());

        lock.disable();
        lock.disable();
        QVERIFY(!lock.isEnabled());
        settle();
        QCOMPARE(saver.uninhibits, saver.cookies);

        lock.enable();
        settle();
        QCOMPARE(saver.inhibits.size(), 2);
    }

    void disabledBeforeTheCookieCame_data()
    {
        QTest::addColumn<bool>("enabledAgain");
        QTest::newRow("disabled") << false;
        QTest::newRow("disabled and enabled again") << true;
    }

    void disabledBeforeTheCookieCame()
    {
        QFETCH(bool, enabledAgain);
        FakeScreenSaver saver;
        saver.holdAnswers = true;
        ScreenSaverWakeLock lock(QDBusConnection::sessionBus());

        lock.enable();
        lock.disable();
        if (enabledAgain)
            lock.enable();
        settle();
        QCOMPARE(saver.inhibits.size(), 1);
        QVERIFY(saver.uninhibits.isEmpty());

        saver.release();
        settle();
        settle();
        QCOMPARE(saver.inhibits.size(), 1);
        QCOMPARE(saver.uninhibits, enabledAgain ? QList<uint>{} : saver.cookies);

        // The cookie that arrived late is the one a later disable gives back.
        lock.disable();
        settle();
        QCOMPARE(saver.uninhibits, saver.cookies);
    }

    void unavailableIsOneLogLine_data()
    {
        QTest::addColumn<bool>("withBus");
        QTest::newRow("no screen saver on the bus") << true;
        QTest::newRow("no bus") << false;
    }

    void unavailableIsOneLogLine()
    {
        QFETCH(bool, withBus);
        LogCapture log;
        ScreenSaverWakeLock lock(withBus ? QDBusConnection::sessionBus() : QDBusConnection(u"lumo-no-bus"_s));
        for (int round = 0; round < 2; ++round) {
            lock.enable();
            QVERIFY(lock.isEnabled());
            if (withBus)
                roundTrip(u"org.freedesktop.DBus"_s);
            lock.disable();
            QVERIFY(!lock.isEnabled());
        }
        QCOMPARE(log.lines.filter(u"화면 보호기 억제 불가"_s).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestScreenSaverWakeLock)
#include "tst_screen_saver_wake_lock.moc"
