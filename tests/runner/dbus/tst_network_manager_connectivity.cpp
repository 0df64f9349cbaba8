#include "log_capture.h"
#include "plugins/network_manager_connectivity.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Settings = QMap<QString, QVariantMap>;

const QString nmService = u"org.freedesktop.NetworkManager"_s;
const QString managerPath = u"/org/freedesktop/NetworkManager"_s;
const QString activeInterface = u"org.freedesktop.NetworkManager.Connection.Active"_s;

const uint activating = 1;
const uint activated = 2;

struct Active {
    QString type;
    uint state = activated;
    QString bluetoothType = {};
};

class FakeSettingsConnection : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager.Settings.Connection")
public:
    QString bluetoothType;

public Q_SLOTS:
    QMap<QString, QVariantMap> GetSettings() const
    {
        return {{u"connection"_s, {{u"type"_s, u"bluetooth"_s}}}, {u"bluetooth"_s, {{u"type"_s, bluetoothType}}}};
    }
};

class FakeActiveConnection : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager.Connection.Active")
    Q_PROPERTY(QString Type MEMBER type)
    Q_PROPERTY(uint State MEMBER state)
    Q_PROPERTY(QDBusObjectPath Connection MEMBER connection)
public:
    QString type;
    uint state = activated;
    QDBusObjectPath connection{u"/"_s};
};

// NetworkManager on its own connection of the session bus, as another
// process would be: the manager object with its ActiveConnections, one
// object per active connection and, for Bluetooth, its settings.
class FakeNetworkManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager")
    Q_PROPERTY(QList<QDBusObjectPath> ActiveConnections READ activeConnections)
public:
    explicit FakeNetworkManager(const QList<Active> &active)
        : _bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-network-manager"_s))
    {
        _bus.registerObject(managerPath, this, QDBusConnection::ExportAllProperties);
        setActive(active, false);
        _bus.registerService(nmService);
    }
    ~FakeNetworkManager() override
    {
        _bus.unregisterService(nmService);
        QDBusConnection::disconnectFromBus(_bus.name());
    }

    QList<QDBusObjectPath> activeConnections() const { return _paths; }

    void setActive(const QList<Active> &active, bool announce = true)
    {
        for (const QDBusObjectPath &path : std::as_const(_paths))
            _bus.unregisterObject(path.path());
        _objects.clear();
        _active.clear();
        _paths.clear();
        for (const Active &connection : active) {
            const QString number = QString::number(++_serial);
            auto object = std::make_unique<FakeActiveConnection>();
            object->type = connection.type;
            object->state = connection.state;
            if (!connection.bluetoothType.isEmpty()) {
                auto settings = std::make_unique<FakeSettingsConnection>();
                settings->bluetoothType = connection.bluetoothType;
                object->connection = QDBusObjectPath(managerPath + u"/Settings/"_s + number);
                _bus.registerObject(object->connection.path(), settings.get(), QDBusConnection::ExportAllSlots);
                _objects.push_back(std::move(settings));
            }
            _paths << QDBusObjectPath(managerPath + u"/ActiveConnection/"_s + number);
            _bus.registerObject(_paths.last().path(), object.get(), QDBusConnection::ExportAllProperties);
            _active.push_back(object.get());
            _objects.push_back(std::move(object));
        }
        if (announce)
            propertiesChanged(managerPath, nmService, {{u"ActiveConnections"_s, QVariant::fromValue(_paths)}});
    }

    // The first active connection finishes coming up.
    void activateFirst()
    {
        _active.front()->state = activated;
        propertiesChanged(_paths.front().path(), activeInterface, {{u"State"_s, activated}});
    }

private:
    void propertiesChanged(const QString &path, const QString &interface, const QVariantMap &changed)
    {
        auto signal = QDBusMessage::createSignal(path, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s);
        signal << interface << changed << QStringList();
        _bus.send(signal);
    }

    QDBusConnection _bus;
    QList<QDBusObjectPath> _paths;
    std::vector<std::unique_ptr<QObject>> _objects;
    std::vector<FakeActiveConnection *> _active;
    int _serial = 0;
};

QList<ConnectionKind> lastKinds(const QSignalSpy &spy)
{
    return spy.last().first().value<QList<ConnectionKind>>();
}

// What the fallback reports on this machine (Qt's network information, when a
// backend loads here, or "reachable, kind unknown").
QList<ConnectionKind> fallbackKinds()
{
    const auto *information = QNetworkInformation::instance();
    return information ? NetworkManagerConnectivity::kindsFromNetworkInformation(information->reachability(),
                                                                                information->transportMedium())
                       : QList<ConnectionKind>{ConnectionKind::ethernet};
}

const QString fallbackLine = u"NetworkManager 없음"_s;

} // namespace

class TestNetworkManagerConnectivity : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QDBusConnection::sessionBus().isConnected());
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
        QTest::newRow("ethernet and wifi") << QList<Active>{{ethernet}, {wifi}} << QList<K>{K::wifi, K::ethernet};
        QTest::newRow("none") << QList<Active>{} << QList<K>{K::none};
        QTest::newRow("wifi still coming up") << QList<Active>{{wifi, activating}} << QList<K>{K::none};
        QTest::newRow("vpn only") << QList<Active>{{u"vpn"_s}} << QList<K>{K::none};
        QTest::newRow("gsm and vpn") << QList<Active>{{u"gsm"_s}, {u"vpn"_s}} << QList<K>{K::mobile};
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
        QSignalSpy changed(&connectivity, &Connectivity::kindsChanged);
        QVERIFY(changed.wait());
        QCOMPARE(lastKinds(changed), expected);
        QCOMPARE(connectivity.currentKinds(), expected);
    }

    void followsTheChanges()
    {
        using K = ConnectionKind;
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
        QTRY_VERIFY(log.contains(fallbackLine));
        QCOMPARE(connectivity.currentKinds(), fallbackKinds());
        manager = std::make_unique<FakeNetworkManager>(QList<Active>{{u"802-11-wireless"_s}});
        QTRY_COMPARE(connectivity.currentKinds(), QList<K>{K::wifi});
        QCOMPARE(lastKinds(changed), QList<K>{K::wifi});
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
