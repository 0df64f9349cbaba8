#include "log_capture.h"
#include "plugins/screen_saver_wake_lock.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString service = u"org.freedesktop.ScreenSaver"_s;
const QString path = u"/org/freedesktop/ScreenSaver"_s;

// The screen saver on its own connection, as another process would be. It
// records the calls and can hold its Inhibit answers back. Its cookies count
// up from firstCookie, so that those of a restarted one differ.
class FakeScreenSaver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    explicit FakeScreenSaver(uint firstCookie = 101)
        : _firstCookie(firstCookie)
        , _bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                             u"fake-screen-saver-%1"_s.arg(firstCookie)))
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

    // Gives up the service but stays on the bus (and can still answer).
    void leave() { _bus.unregisterService(service); }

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
        const uint cookie = _firstCookie + uint(inhibits.size()) - 1;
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
    const uint _firstCookie;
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

// The bus announces an owner change before it answers a later call, so the
// wake lock has seen the change (and sent what it sends for it) after this.
void ownerChangeSeen()
{
    roundTrip(u"org.freedesktop.DBus"_s);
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

    // Started before the screen saver (autostart), then the screen saver
    // restarts: each owner of the service gets one Inhibit, and disable
    // gives back the cookie of the one there now.
    void followsTheServiceOwner_data()
    {
        QTest::addColumn<bool>("firstAnswerHeld");
        QTest::addColumn<bool>("answeredAfterLeaving");
        QTest::newRow("restart") << false << false;
        QTest::newRow("restart before answering") << true << false;
        QTest::newRow("answer after the new owner came") << true << true;
    }

    void followsTheServiceOwner()
    {
        QFETCH(bool, firstAnswerHeld);
        QFETCH(bool, answeredAfterLeaving);
        ScreenSaverWakeLock lock(QDBusConnection::sessionBus());
        lock.enable();
        ownerChangeSeen(); // the Inhibit found nobody

        auto first = std::make_unique<FakeScreenSaver>(101);
        first->holdAnswers = firstAnswerHeld;
        QTRY_COMPARE(first->inhibits.size(), 1);

        first->leave();
        auto second = std::make_unique<FakeScreenSaver>(201);
        ownerChangeSeen();
        if (answeredAfterLeaving)
            first->release(); // a cookie of an owner that is gone
        // Otherwise the bus answers the held call when the first one leaves
        // the bus, maybe only after the new owner came.
        first.reset();
        QTRY_COMPARE(second->inhibits.size(), 1);
        settle();
        settle();
        QCOMPARE(second->inhibits.size(), 1);
        QVERIFY(second->uninhibits.isEmpty());

        lock.disable();
        settle();
        QCOMPARE(second->uninhibits, QList<uint>{201});
    }

    void disabledBeforeTheServiceCame()
    {
        ScreenSaverWakeLock lock(QDBusConnection::sessionBus());
        lock.enable();
        lock.disable();
        ownerChangeSeen();

        FakeScreenSaver saver;
        ownerChangeSeen();
        settle();
        QVERIFY(saver.inhibits.isEmpty());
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
