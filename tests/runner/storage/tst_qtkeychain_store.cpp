/*
 * Exercises QtKeychainStore against a live Secret Service by writing, reading, replacing and
 * removing records. initTestCase has to come first: it finds a service or starts a daemon, then
 * sees to a default collection for new items. The tests share one store and one random key, and a
 * test that expects a record writes it itself. Store calls go through wait, and a
 * SecureKeyStoreError thrown there becomes a test failure. cleanupTestCase removes the key before
 * it stops the daemon, because the removal needs the service.
 */
#include "facility_skip.h"
#include "task_wait.h"
#include "plugins/qtkeychain_store.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QDeadlineTimer>
#include <QUuid>

namespace {


} // namespace

// The Secret Service's secret: (session, parameters, value, content type).
struct ServiceSecret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};
// Lets QVariant::fromValue wrap the struct, which is how it becomes an argument of the
// CreateWithMasterPassword call below.
Q_DECLARE_METATYPE(ServiceSecret)

QDBusArgument &operator<<(QDBusArgument &argument, const ServiceSecret &secret)
{
    // beginStructure and endStructure make the four fields one D-Bus struct, (oayays). Without
    // them they would go out as four separate arguments. The order has to match the reading
    // operator.
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

// Nothing here reads a secret back, but qDBusRegisterMetaType needs both operators to compile.
const QDBusArgument &operator>>(const QDBusArgument &argument, ServiceSecret &secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

// Runs against the real Secret Service of the session bus. Without one, the
// test starts its own gnome-keyring (keyring files in a temporary folder) and
// stops it at the end.
class TestQtKeychainStore : public QObject {
    Q_OBJECT

private:
    static inline const QString secretsName = QStringLiteral("org.freedesktop.secrets");
    static inline const QString secretsPath = QStringLiteral("/org/freedesktop/secrets");

    // True when the service runs already or when the bus can start it on the first call.
    // initTestCase and cleanupTestCase check isConnected before they ask, since the bus interface
    // needs a connection.
    static bool secretServiceOnBus()
    {
        const auto bus = QDBusConnection::sessionBus().interface();
        if (bus->isServiceRegistered(secretsName))
            return true;
        // A service that is only activatable has no registered name yet. A failed call counts as
        // no service.
        const QDBusReply<QStringList> activatable = bus->call(QStringLiteral("ListActivatableNames"));
        return activatable.isValid() && activatable.value().contains(secretsName);
    }

    void startKeyring()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        // Not a failure here: initTestCase asks for the service again afterwards and handles its
        // absence there.
        if (daemon.isEmpty())
            return;
        QVERIFY(_keyringData.isValid());
        auto environment = QProcessEnvironment::systemEnvironment();
        // The daemon keeps its keyrings below XDG_DATA_HOME, so this keeps the user's own keyrings
        // out of the test. It has to be set before start, which hands the environment to the
        // process.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), _keyringData.path());
        _keyring.setProcessEnvironment(environment);
        _keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // In the foreground the daemon stays the process that QProcess started, so cleanupTestCase
        // can stop it through _keyring.
        _keyring.start(daemon, {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                                QStringLiteral("--components=secrets")});
        QVERIFY(_keyring.waitForStarted());
        // The unlock password (empty) comes on standard input.
        _keyring.closeWriteChannel();
        // waitForStarted only tells that the process runs. The service name appears on the bus
        // some time later, so it is polled for up to 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(secretsName), 10000);
    }

    // gnome-keyring unlocked with an empty password on a fresh home has no
    // default collection, and creating one normally asks the user through a
    // prompt, which a headless session cannot show. Its internal interface
    // creates one without asking.
    static void ensureDefaultCollection()
    {
        auto bus = QDBusConnection::sessionBus();
        QDBusInterface service(secretsName, secretsPath, QStringLiteral("org.freedesktop.Secret.Service"), bus);
        // ReadAlias answers with the path "/" when no collection carries the alias. Any other path
        // means a default collection exists, and it is left as it is.
        const QDBusReply<QDBusObjectPath> alias = service.call(QStringLiteral("ReadAlias"), QStringLiteral("default"));
        if (!alias.isValid() || alias.value().path() != QLatin1String("/"))
            return;
        const QDBusMessage opened = service.call(QStringLiteral("OpenSession"), QStringLiteral("plain"),
                                                 QVariant::fromValue(QDBusVariant(QString())));
        QVERIFY2(opened.type() == QDBusMessage::ReplyMessage, qPrintable(opened.errorMessage()));
        // OpenSession returns two values, the algorithm's output and then the session path, hence
        // index 1. The secret sent below must name this session.
        const auto session = opened.arguments().value(1).value<QDBusObjectPath>();
        // Has to happen before the call that carries a ServiceSecret, as QtDBus can't marshal an
        // unregistered type.
        qDBusRegisterMetaType<ServiceSecret>();
        QDBusInterface internal(secretsName, secretsPath,
                                QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"), bus);
        const QVariantMap properties{{QStringLiteral("org.freedesktop.Secret.Collection.Label"), QStringLiteral("login")}};
        const QDBusMessage created =
            internal.call(QStringLiteral("CreateWithMasterPassword"), properties,
                          QVariant::fromValue(ServiceSecret{session, {}, {}, QStringLiteral("text/plain")}));
        QVERIFY2(created.type() == QDBusMessage::ReplyMessage, qPrintable(created.errorMessage()));
        const auto collection = created.arguments().value(0).value<QDBusObjectPath>();
        // The store's items go to the default collection, and the alias is what makes the new one
        // the default. While the service keeps it, a later run returns early at ReadAlias.
        const QDBusMessage aliased =
            service.call(QStringLiteral("SetAlias"), QStringLiteral("default"), QVariant::fromValue(collection));
        QVERIFY2(aliased.type() == QDBusMessage::ReplyMessage, qPrintable(aliased.errorMessage()));
    }

    // Random for each run, so neither a parallel run nor a record left by an aborted one can
    // affect the results.
    QString _key = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QtKeychainStore _store{QStringLiteral("com.dalwen.lumomusic.test")};
    // Stays NotRunning when the bus already had a service, which is how cleanupTestCase knows
    // there is no daemon to stop.
    QProcess _keyring;
    QTemporaryDir _keyringData;

private Q_SLOTS:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            SKIP_WITHOUT_FACILITY("no D-Bus session bus");
        if (!secretServiceOnBus())
            startKeyring();
        // Asked a second time because startKeyring may have found no daemon or failed to bring one
        // up.
        if (!secretServiceOnBus())
            SKIP_WITHOUT_FACILITY("no Secret Service on the session bus and no gnome-keyring-daemon to start");
        ensureDefaultCollection();
    }

    void cleanupTestCase()
    {
        // Qt Test also calls this after a skipped or failed initTestCase, so neither the bus nor
        // the service can be taken for granted.
        if (QDBusConnection::sessionBus().isConnected() && secretServiceOnBus()) {
            // A failed removal is swallowed so that the daemon below is still stopped.
            try {
                wait(_store.remove(_key));
            } catch (const SecureKeyStoreError &) {
            }
        }
        if (_keyring.state() != QProcess::NotRunning) {
            // The daemon gets 5 seconds to end by itself before it is killed. The last wait
            // collects the killed process, and returns at once if it has already ended.
            _keyring.terminate();
            if (!_keyring.waitForFinished(5000))
                _keyring.kill();
            _keyring.waitForFinished();
        }
    }

    void writeReadOverwrite()
    {
        try {
            // Quotes, braces and Korean letters show that the text comes back unchanged, whatever
            // encoding it passes through.
            const QString record = QStringLiteral(R"({"accessToken":"토큰-1","refreshToken":"r"})");
            wait(_store.write(_key, record));
            QCOMPARE(wait(_store.read(_key)), std::optional(record));

            // A second write under the same key replaces the record; it neither fails nor keeps
            // the first.
            wait(_store.write(_key, QStringLiteral("second")));
            QCOMPARE(wait(_store.read(_key)), std::optional<QString>(QStringLiteral("second")));

            // Another service name is another item.
            QtKeychainStore other(QStringLiteral("com.dalwen.lumomusic.test.other"));
            QCOMPARE(wait(other.read(_key)), std::nullopt);

            wait(_store.remove(_key));
            QCOMPARE(wait(_store.read(_key)), std::nullopt);
        } catch (const SecureKeyStoreError &error) {
            QFAIL(error.what());
        }
    }

    // The Secret Service's conversation goes on without this thread's event
    // loop, and a finished answer is handed over on request: the start-up
    // reads the sign-in while the UI thread is busy and takes the answer
    // before its first frame.
    void answerArrivesWithoutTheEventLoop()
    {
        try {
            wait(_store.write(_key, QStringLiteral("기록")));
            auto read = _store.read(_key);
            QDeadlineTimer deadline(10000);
            while (!read.isReady() && !deadline.hasExpired()) {
                // msleep processes no events in this thread. An answer that depended on the event
                // loop would leave isReady false until the 10 seconds are over.
                QThread::msleep(5);
                _store.deliverFinished();
            }
            // Checked before wait is called, so that wait can't be what completes the answer.
            QVERIFY(read.isReady());
            QCOMPARE(wait(std::move(read)), std::optional<QString>(QStringLiteral("기록")));
        } catch (const SecureKeyStoreError &error) {
            QFAIL(error.what());
        }
    }

    void missingKey()
    {
        const QString missing = QStringLiteral("missing-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        try {
            QCOMPARE(wait(_store.read(missing)), std::nullopt);
            // Removing what is not there succeeds, so sign-out without a record works.
            wait(_store.remove(missing));
        } catch (const SecureKeyStoreError &error) {
            QFAIL(error.what());
        }
    }
};

// A QCoreApplication is enough for D-Bus and the event loop, so the test runs without a display.
QTEST_GUILESS_MAIN(TestQtKeychainStore)
#include "tst_qtkeychain_store.moc"
