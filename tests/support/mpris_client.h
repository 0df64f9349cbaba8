#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QTest>

// The application's MPRIS player seen from a second connection to the
// session bus, as the desktop sees it: every call is a real round trip
// through the bus daemon. The session answers on the test's own thread, so
// calls wait in the event loop instead of blocking it.
struct MprisClient {
    static inline const QString service = QStringLiteral("org.mpris.MediaPlayer2.lumomusic");
    static inline const QString path = QStringLiteral("/org/mpris/MediaPlayer2");
    static inline const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");
    static inline const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
    static inline const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("mpris-client"));

    // An invalid message when no answer came in time.
    QDBusMessage call(const QString &interface, const QString &method, const QVariantList &arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = bus.asyncCall(message);
        if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 10000))
            return {};
        return pending.reply();
    }

    // A player command; false (with the reason in the test log) unless answered.
    bool command(const QString &method, const QVariantList &arguments = {})
    {
        const QDBusMessage reply = call(playerInterface, method, arguments);
        if (reply.type() != QDBusMessage::ReplyMessage)
            qWarning("%s: %s", qPrintable(method), qPrintable(reply.errorMessage()));
        return reply.type() == QDBusMessage::ReplyMessage;
    }

    QVariant property(const QString &interface, const QString &name)
    {
        const QDBusMessage reply = call(propertiesInterface, QStringLiteral("Get"), {interface, name});
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }

    QVariant playerProperty(const QString &name) { return property(playerInterface, name); }
    QVariantMap metadata() { return qdbus_cast<QVariantMap>(playerProperty(QStringLiteral("Metadata"))); }
};
