#include "plugins/qtkeychain_store.h"

#include <QCoroTimer>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace std::chrono_literals;

// Runs against the real Secret Service of the session bus. Without one, the
// test starts its own gnome-keyring (unlocked, keyring files in a temporary
// folder) and stops it at the end.
class TestQtKeychainStore : public QObject {
    Q_OBJECT

private:
    static bool secretServiceOnBus()
    {
        const auto bus = QDBusConnection::sessionBus().interface();
        const QString name = QStringLiteral("org.freedesktop.secrets");
        if (bus->isServiceRegistered(name))
            return true;
        const QDBusReply<QStringList> activatable = bus->call(QStringLiteral("ListActivatableNames"));
        return activatable.isValid() && activatable.value().contains(name);
    }

    void startKeyring()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        if (daemon.isEmpty())
            return;
        QVERIFY(_keyringData.isValid());
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), _keyringData.path());
        _keyring.setProcessEnvironment(environment);
        _keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _keyring.start(daemon, {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                                QStringLiteral("--components=secrets")});
        QVERIFY(_keyring.waitForStarted());
        // The unlock password (empty) comes on standard input.
        _keyring.closeWriteChannel();
        QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(
                                     QStringLiteral("org.freedesktop.secrets")),
                                 10000);
    }

    QString _key = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QtKeychainStore _store{QStringLiteral("com.dalwen.lumomusic.test")};
    QProcess _keyring;
    QTemporaryDir _keyringData;

private Q_SLOTS:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no D-Bus session bus");
        if (!secretServiceOnBus())
            startKeyring();
        if (!secretServiceOnBus())
            QSKIP("no Secret Service on the session bus and no gnome-keyring-daemon to start");
    }

    void cleanupTestCase()
    {
        if (QDBusConnection::sessionBus().isConnected())
            try {
                QCoro::waitFor(_store.remove(_key));
            } catch (const SecureKeyStoreError &) {
            }
        if (_keyring.state() != QProcess::NotRunning) {
            _keyring.terminate();
            if (!_keyring.waitForFinished(5000))
                _keyring.kill();
            _keyring.waitForFinished();
        }
    }

    void writeReadOverwrite()
    {
        const QString record = QStringLiteral(R"({"accessToken":"토큰-1","refreshToken":"r"})");
        QCoro::waitFor(_store.write(_key, record));
        QCOMPARE(QCoro::waitFor(_store.read(_key)), std::optional(record));

        QCoro::waitFor(_store.write(_key, QStringLiteral("second")));
        QCOMPARE(QCoro::waitFor(_store.read(_key)), std::optional<QString>(QStringLiteral("second")));

        // Another service name is another item.
        QtKeychainStore other(QStringLiteral("com.dalwen.lumomusic.test.other"));
        QCOMPARE(QCoro::waitFor(other.read(_key)), std::nullopt);

        QCoro::waitFor(_store.remove(_key));
        QCOMPARE(QCoro::waitFor(_store.read(_key)), std::nullopt);
    }

    void missingKey()
    {
        const QString missing = QStringLiteral("missing-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QCOMPARE(QCoro::waitFor(_store.read(missing)), std::nullopt);
        // Removing what is not there succeeds, so sign-out without a record works.
        QCoro::waitFor(_store.remove(missing));
    }
};

QTEST_GUILESS_MAIN(TestQtKeychainStore)
#include "tst_qtkeychain_store.moc"
