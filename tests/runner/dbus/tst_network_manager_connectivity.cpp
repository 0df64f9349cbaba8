/*
 * Runs NetworkManagerConnectivity against a fake NetworkManager and checks the kinds of connection
 * it reports. Lists of Active describe the network. FakeNetworkManager turns them into D-Bus
 * objects on a bus connection of its own, and the class under test reads them over the session
 * bus. Changes travel as PropertiesChanged signals, and the tests see the outcome through
 * kindsChanged, currentKinds() and the captured log. Where a fake is used, it is built before the
 * connectivity object, so that the first read finds it. The last test needs no bus, as it checks
 * the mapping from Qt's network information directly.
 */
#include "log_capture.h"
#include "plugins/network_manager_connectivity.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Settings = QMap<QString, QVariantMap>;

// Serves as the bus name and also as the interface name in the manager's PropertiesChanged
// signals.
const QString nmService = u"org.freedesktop.NetworkManager"_s;
const QString managerPath = u"/org/freedesktop/NetworkManager"_s;
// The fake answers GetAll for this interface alone, and state changes are announced under it.
const QString activeInterface = u"org.freedesktop.NetworkManager.Connection.Active"_s;

// States as they travel in the State property. A connection that is still activating must not
// count as a network.
const uint activating = 1;
const uint activated = 2;

// Stands for a time-out: it does not say that the connection is gone, so the tests expect another
// read after it. After unknownMethod they expect none.
const QString noReply = u"org.freedesktop.DBus.Error.NoReply"_s;
// What NetworkManager (GLib) answers for an object it no longer exports.
const QString unknownMethod = u"org.freedesktop.DBus.Error.UnknownMethod"_s;

// Reads of an object answered with an error: the first `times` reads, or
// every read with times < 0.
struct Failure {
    QString error;
    // Zero, the default, means that reads succeed.
    int times = 0;

    // Uses up one failure per call. With times = 2 the answers are true, true, false; with -1 the
    // count is not touched and never reaches zero, so the reads go on failing.
    bool failNow()
    {
        if (times == 0)
            return false;
        if (times > 0)
            --times;
        return true;
    }
};

// Describes one connection for setActive(). The defaults give a connection that is up, listed and
// readable, so a row such as {wifi} names just what differs from that.
struct Active {
    QString type;
    uint state = activated;
    // When not empty, setActive() also exports a settings object that carries this value. When
    // empty, the connection's settings path stays "/".
    QString bluetoothType = {};
    Failure read = {};
    // Has an effect only together with bluetoothType, since without it there is no settings object
    // to read.
    Failure settingsRead = {};
    // Listed by the manager but already gone: nothing at its path.
    bool exported = true;
};

// The settings behind a Bluetooth connection. QDBusContext gives the slot access to the call it is
// serving, which it needs to answer with an error.
class FakeSettingsConnection : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager.Settings.Connection")
public:
    QString bluetoothType;
    Failure failure;

public Q_SLOTS:
    // The return type must be known to QtDBus before the object is registered, or the slot cannot
    // be exported; initTestCase() sees to that.
    QMap<QString, QVariantMap> GetSettings()
    {
        if (failure.failNow()) {
            // sendErrorReply() also marks the call as answered later, so the empty map returned
            // below is not sent as a second reply.
            sendErrorReply(failure.error, u"fake failure"_s);
            return {};
        }
        return {{u"connection"_s, {{u"type"_s, u"bluetooth"_s}}}, {u"bluetooth"_s, {{u"type"_s, bluetoothType}}}};
    }
};

// Answers Properties.GetAll itself (rather than through exported
// properties) so that a read can fail.
class FakeActiveConnection : public QDBusVirtualObject {
    Q_OBJECT
public:
    QString type;
    // Read afresh for each GetAll, so activateFirst() can change it while the object stays
    // registered.
    uint state = activated;
    QDBusObjectPath connection{u"/"_s};
    Failure failure;

    // Returning false leaves the message to QtDBus, which answers it with an error; returning true
    // says that a reply was sent here. An injected failure therefore also returns true, otherwise
    // the caller would be answered twice. A call without arguments gives an empty interface name
    // and is turned down as well.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &bus) override
    {
        if (message.interface() != u"org.freedesktop.DBus.Properties"_s || message.member() != u"GetAll"_s
            || message.arguments().value(0).toString() != activeInterface)
            return false;
        if (failure.failNow()) {
            bus.send(message.createErrorReply(failure.error, u"fake failure"_s));
            return true;
        }
        const QVariantMap properties{{u"Type"_s, type},
                                     {u"State"_s, state},
                                     {u"Connection"_s, QVariant::fromValue(connection)}};
        bus.send(message.createReply(properties));
        return true;
    }
    QString introspect(const QString &) const override { return {}; }
};

// NetworkManager on its own connection of the session bus, as another
// process would be: the manager object with its ActiveConnections, one
// object per active connection and, for Bluetooth, its settings.
class FakeNetworkManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager")
    Q_PROPERTY(QList<QDBusObjectPath> ActiveConnections READ activeConnections)
public:
    // The service name comes last: whoever sees it appear can read the manager and its connections
    // at once. The first list is not announced, because nobody can have read an earlier one.
    // connectToBus() opens a connection separate from sessionBus(), so the calls really cross the
    // bus.
    explicit FakeNetworkManager(const QList<Active> &active)
        : _bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-network-manager"_s))
    {
        _bus.registerObject(managerPath, this, QDBusConnection::ExportAllProperties);
        setActive(active, false);
        _bus.registerService(nmService);
    }
    ~FakeNetworkManager() override
    {
        // Giving up the name is what tells the other side that NetworkManager has left. Dropping
        // the named connection afterwards lets a later fake open a fresh one under the same name.
        _bus.unregisterService(nmService);
        QDBusConnection::disconnectFromBus(_bus.name());
    }

    QList<QDBusObjectPath> activeConnections() const { return _paths; }

    // Replaces the whole list. The old paths are unregistered before their objects are destroyed,
    // so that the bus connection is not left with a path leading to a deleted object.
    void setActive(const QList<Active> &active, bool announce = true)
    {
        for (const QDBusObjectPath &path : std::as_const(_paths))
            _bus.unregisterObject(path.path());
        _objects.clear();
        _active.clear();
        _paths.clear();
        for (const Active &connection : active) {
            // The number is not used again within one fake: if the first list took 1, the next one
            // starts at 2. A late read of a replaced connection thus cannot reach its successor.
            // Settings and active connection share the number.
            const QString number = QString::number(++_serial);
            auto object = std::make_unique<FakeActiveConnection>();
            object->type = connection.type;
            object->state = connection.state;
            object->failure = connection.read;
            if (!connection.bluetoothType.isEmpty()) {
                auto settings = std::make_unique<FakeSettingsConnection>();
                settings->bluetoothType = connection.bluetoothType;
                settings->failure = connection.settingsRead;
                object->connection = QDBusObjectPath(managerPath + u"/Settings/"_s + number);
                _bus.registerObject(object->connection.path(), settings.get(), QDBusConnection::ExportAllSlots);
                _objects.push_back(std::move(settings));
            }
            // The path is listed even when nothing is registered at it. That is the case of a
            // connection that went away between the manager's list and the read of its properties,
            // and the read gets an error.
            _paths << QDBusObjectPath(managerPath + u"/ActiveConnection/"_s + number);
            if (connection.exported)
                _bus.registerVirtualObject(_paths.last().path(), object.get());
            // The raw pointer has to be taken before the move below empties the unique_ptr. The
            // object itself stays where it is, so the pointer and the registration remain valid.
            _active.push_back(object.get());
            _objects.push_back(std::move(object));
        }
        if (announce)
            propertiesChanged(managerPath, nmService, {{u"ActiveConnections"_s, QVariant::fromValue(_paths)}});
    }

    // The first active connection finishes coming up.
    void activateFirst()
    {
        // The state changes before the signal goes out, so a read made in answer to the signal
        // already finds the connection activated. The list must not be empty.
        _active.front()->state = activated;
        propertiesChanged(_paths.front().path(), activeInterface, {{u"State"_s, activated}});
    }

private:
    void propertiesChanged(const QString &path, const QString &interface, const QVariantMap &changed)
    {
        // Sent by hand because QtDBus does not announce changes of exported properties by itself.
        // The arguments are the interface, the changed values and the names of invalidated
        // properties, here none.
        auto signal = QDBusMessage::createSignal(path, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s);
        signal << interface << changed << QStringList();
        _bus.send(signal);
    }

    QDBusConnection _bus;
    QList<QDBusObjectPath> _paths;
    // Owns the active connections and the settings objects alike.
    std::vector<std::unique_ptr<QObject>> _objects;
    // Points into _objects without owning, in the same order as _paths, so the front of both is
    // the same connection.
    std::vector<FakeActiveConnection *> _active;
    int _serial = 0;
};

// The spy must have recorded at least one signal, since last() has no answer for an empty one.
QList<ConnectionKind> lastKinds(const QSignalSpy &spy)
{
    return spy.last().first().value<QList<ConnectionKind>>();
}

// What the fallback reports on this machine (Qt's network information, when a
// backend loads here, or "reachable, kind unknown").
QList<ConnectionKind> fallbackKinds()
{
    // instance() is null as long as no backend has been loaded, and it loads none itself. The
    // tests therefore call this after the fallback has shown up in the log.
    const auto *information = QNetworkInformation::instance();
    return information ? NetworkManagerConnectivity::kindsFromNetworkInformation(information->reachability(),
                                                                                information->transportMedium())
                       : QList<ConnectionKind>{ConnectionKind::ethernet};
}

const QString fallbackLine = u"NetworkManager 없음"_s;
const QString retryLine = u"NetworkManager 응답 실패"_s;

} // namespace

class TestNetworkManagerConnectivity : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        // Settings is the type that GetSettings returns. Without this registration QtDBus could
        // not put it into a reply.
        qDBusRegisterMetaType<Settings>();
    }

    // Every row differs from what is reported before the first answer
    // ({ethernet}), so the answer shows as a change.
    void readsTheActiveConnections_data()
    {
        const QString wifi = u"802-11-wireless"_s;
        const QString ethernet = u"802-3-ethernet"_s;
        using K = ConnectionKind;
        QTest::addColumn<QList<Active>>("active");
        QTest::addColumn<QList<ConnectionKind>>("expected");
        QTest::newRow("wifi") << QList<Active>{{wifi}} << QList<K>{K::wifi};
        // The expected order is not the order of the connections: wifi comes first although
        // ethernet is listed first.
        QTest::newRow("ethernet and wifi") << QList<Active>{{ethernet}, {wifi}} << QList<K>{K::wifi, K::ethernet};
        QTest::newRow("none") << QList<Active>{} << QList<K>{K::none};
        QTest::newRow("wifi still coming up") << QList<Active>{{wifi, activating}} << QList<K>{K::none};
        // A VPN adds no kind of its own, neither alone nor, in the next row, beside the link that
        // carries it.
        QTest::newRow("vpn only") << QList<Active>{{u"vpn"_s}} << QList<K>{K::none};
        QTest::newRow("gsm and vpn") << QList<Active>{{u"gsm"_s}, {u"vpn"_s}} << QList<K>{K::mobile};
        // A Bluetooth connection needs a second read, that of its settings, to be told apart:
        // "dun" counts as mobile, "panu" as nothing.
        QTest::newRow("bluetooth modem") << QList<Active>{{u"bluetooth"_s, activated, u"dun"_s}} << QList<K>{K::mobile};
        QTest::newRow("bluetooth network")
            << QList<Active>{{u"bluetooth"_s, activated, u"panu"_s}} << QList<K>{K::none};
    }

    void readsTheActiveConnections()
    {
        QFETCH(QList<Active>, active);
        QFETCH(QList<ConnectionKind>, expected);
        FakeNetworkManager manager(active);
        NetworkManagerConnectivity connectivity(QDBusConnection::sessionBus());
        // Attached after construction, so the test relies on the first answer arriving through the
        // event loop and not inside the constructor.
        QSignalSpy changed(&connectivity, &Connectivity::kindsChanged);
        QVERIFY(changed.wait());
        QCOMPARE(lastKinds(changed), expected);
        QCOMPARE(connectivity.currentKinds(), expected);
    }

    void followsTheChanges()
    {
        using K = ConnectionKind;
        // Starting with a connection that is not up yet gives {none}, which differs from the
        // initial {ethernet} and so proves that the first read is over.
        auto manager = std::make_unique<FakeNetworkManager>(QList<Active>{{u"802-11-wireless"_s, activating}});
        NetworkManagerConnectivity connectivity(QDBusConnection::sessionBus());
        QSignalSpy changed(&connectivity, &Connectivity::kindsChanged);
        QTRY_COMPARE(connectivity.currentKinds(), QList<K>{K::none});

        // A property of an active connection (not of the manager).
        manager->activateFirst();
        QTRY_COMPARE(connectivity.currentKinds(), QList<K>{K::wifi});
        QCOMPARE(lastKinds(changed), QList<K>{K::wifi});

        manager->setActive({{u"802-3-ethernet"_s}});
        QTRY_COMPARE(connectivity.currentKinds(), QList<K>{K::ethernet});
        QCOMPARE(lastKinds(changed), QList<K>{K::ethernet});

        // NetworkManager leaves and comes back.
        LogCapture log;
        manager.reset();
        // Waits for the log line and not for the kinds: {ethernet} is already reported, and the
        // fallback may well report the same.
        QTRY_VERIFY(log.contains(fallbackLine));
        QCOMPARE(connectivity.currentKinds(), fallbackKinds());
        manager = std::make_unique<FakeNetworkManager>(QList<Active>{{u"802-11-wireless"_s}});
        QTRY_COMPARE(connectivity.currentKinds(), QList<K>{K::wifi});
        QCOMPARE(lastKinds(changed), QList<K>{K::wifi});
    }

    // A failed read of a connection that is still there must not report the
    // network as lost: NetworkManager sends nothing more on a steady
    // network, so only a read of its own brings the right kinds. A connection
    // that is gone counts for nothing, with no read again.
    void readErrors_data()
    {
        const QString wifi = u"802-11-wireless"_s;
        const QString ethernet = u"802-3-ethernet"_s;
        const QString gsm = u"gsm"_s;
        const QString bluetooth = u"bluetooth"_s;
        const QString dun = u"dun"_s;
        using K = ConnectionKind;
        QTest::addColumn<QList<Active>>("active");
        QTest::addColumn<QList<ConnectionKind>>("expected");
        QTest::addColumn<bool>("retried");
        // The first read fails and the second one answers, so wifi can appear only through a
        // retry.
        QTest::newRow("time-out") << QList<Active>{{.type = wifi, .read = {noReply, 1}}} << QList<K>{K::wifi}
                                  << true;
        QTest::newRow("time-out twice") << QList<Active>{{.type = wifi, .read = {noReply, 2}}}
                                        << QList<K>{K::wifi} << true;
        QTest::newRow("other error, one of two")
            << QList<Active>{{ethernet}, {.type = wifi, .read = {u"org.freedesktop.DBus.Error.Failed"_s, 1}}}
            << QList<K>{K::wifi, K::ethernet} << true;
        // Here the connection itself reads well and the read of its settings fails, which must be
        // retried too.
        QTest::newRow("bluetooth settings time-out")
            << QList<Active>{{.type = bluetooth, .bluetoothType = dun, .settingsRead = {noReply, 1}}}
            << QList<K>{K::mobile} << true;
        QTest::newRow("gone, nothing at its path")
            << QList<Active>{{gsm}, {.type = wifi, .exported = false}} << QList<K>{K::mobile} << false;
        QTest::newRow("gone, the only one") << QList<Active>{{.type = wifi, .exported = false}}
                                            << QList<K>{K::none} << false;
        // With -1 no later read would succeed either, so the expected result has to come without
        // this connection.
        QTest::newRow("gone, as NetworkManager answers")
            << QList<Active>{{gsm}, {.type = wifi, .read = {unknownMethod, -1}}} << QList<K>{K::mobile} << false;
        QTest::newRow("bluetooth settings gone")
            << QList<Active>{{wifi}, {.type = bluetooth, .bluetoothType = dun, .settingsRead = {unknownMethod, -1}}}
            << QList<K>{K::wifi} << false;
    }

    void readErrors()
    {
        QFETCH(QList<Active>, active);
        QFETCH(QList<ConnectionKind>, expected);
        QFETCH(bool, retried);
        LogCapture log;
        FakeNetworkManager manager(active);
        NetworkManagerConnectivity connectivity(QDBusConnection::sessionBus(), 1ms);
        QSignalSpy changed(&connectivity, &Connectivity::kindsChanged);
        QTRY_COMPARE(connectivity.currentKinds(), expected);
        // Straight from what was reported before to the right kinds.
        QCOMPARE(changed.size(), 1);
        // One line for a run of failures.
        QCOMPARE(log.lines.filter(retryLine).size(), retried ? 1 : 0);
    }

    void fallsBackWithoutNetworkManager_data()
    {
        QTest::addColumn<bool>("withBus");
        QTest::newRow("not on the bus") << true;
        QTest::newRow("no bus") << false;
    }

    void fallsBackWithoutNetworkManager()
    {
        QFETCH(bool, withBus);
        LogCapture log;
        // A QDBusConnection made from a name nobody has connected is a disconnected one, which
        // stands in for a machine without a bus.
        NetworkManagerConnectivity connectivity(withBus ? QDBusConnection::sessionBus()
                                                        : QDBusConnection(u"lumo-no-bus"_s));
        QTRY_VERIFY(log.contains(fallbackLine));
        QCOMPARE(log.lines.filter(fallbackLine).size(), 1);
        QCOMPARE(connectivity.currentKinds(), fallbackKinds());
    }

    void mapsQtNetworkInformation_data()
    {
        using R = QNetworkInformation::Reachability;
        using M = QNetworkInformation::TransportMedium;
        using K = ConnectionKind;
        QTest::addColumn<R>("reachability");
        QTest::addColumn<M>("medium");
        QTest::addColumn<QList<ConnectionKind>>("expected");
        QTest::newRow("online, kind unknown: not wifi") << R::Online << M::Unknown << QList<K>{K::ethernet};
        QTest::newRow("reachability unknown") << R::Unknown << M::Unknown << QList<K>{K::ethernet};
        QTest::newRow("wifi") << R::Online << M::WiFi << QList<K>{K::wifi};
        QTest::newRow("cellular") << R::Site << M::Cellular << QList<K>{K::mobile};
        // Being disconnected outranks the medium, so WiFi does not count here. In the row above,
        // reaching just the site is enough for mobile.
        QTest::newRow("disconnected") << R::Disconnected << M::WiFi << QList<K>{K::none};
    }

    void mapsQtNetworkInformation()
    {
        QFETCH(QNetworkInformation::Reachability, reachability);
        QFETCH(QNetworkInformation::TransportMedium, medium);
        QFETCH(QList<ConnectionKind>, expected);
        QCOMPARE(NetworkManagerConnectivity::kindsFromNetworkInformation(reachability, medium), expected);
    }
};

QTEST_GUILESS_MAIN(TestNetworkManagerConnectivity)
#include "tst_network_manager_connectivity.moc"
