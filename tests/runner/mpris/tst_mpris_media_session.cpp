/*
 * Checks the media session from the desktop's side of the bus. A song and its state are published
 * through the audio handler, and the tests read the resulting properties and signals over a second
 * connection; in the other direction, bus calls must end up in the handler's callbacks, which note
 * them as text in a shared list. Handler and session are built anew for each test row, handler
 * first, and time moves by a virtual clock, so positions can be compared exactly. The handler
 * counts in milliseconds and the bus in microseconds.
 */
#include "mpris_client.h"
#include "task_wait.h"
#include "virtual_clock.h"

#include "plugins/mpris_media_session.h"
#include "services/audio/lumo_audio_handler.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QTest>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
const QString &path = MprisClient::path;
const QString &rootInterface = MprisClient::rootInterface;
const QString &playerInterface = MprisClient::playerInterface;
const QString &propertiesInterface = MprisClient::propertiesInterface;
} // namespace

// What the desktop hears: every PropertiesChanged of the player interface.
class ChangeListener : public QObject {
    Q_OBJECT
public:
    QList<QVariantMap> changes;
    QList<qlonglong> seeks;
public Q_SLOTS:
    // Takes the new position in microseconds, as the bus carries it.
    void seeked(qlonglong positionUs) { seeks << positionUs; }
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
    {
        // The signal is the same for each interface on the object path and names the changed one
        // in its first argument, so the others are sorted out here.
        if (interface == playerInterface)
            changes << changed;
    }
};

// The session on the test's private session bus, seen from a second
// connection as the desktop sees it: every call is a real round trip through
// the bus daemon.
class TestMprisMediaSession : public QObject {
    Q_OBJECT

private:
    // The handler is built on this clock, so it is declared before the handler and destroyed after
    // it.
    VirtualClock _clock;
    std::unique_ptr<LumoAudioHandler> _handler;
    std::unique_ptr<MprisMediaSession> _session;
    // What the handler's callbacks were asked to do, in order, with seeks written as "seek" and
    // the target in milliseconds.
    QStringList _commands;
    MprisClient _mpris;
    // Refers into _mpris, so it has to be declared after it: members are initialised in the order
    // of their declaration.
    QDBusConnection &_client = _mpris.bus;

    QDBusMessage call(const QString &interface, const QString &method, const QVariantList &arguments = {})
    {
        return _mpris.call(interface, method, arguments);
    }
    QVariant property(const QString &interface, const QString &name) { return _mpris.property(interface, name); }
    QVariantMap metadata() { return _mpris.metadata(); }

    // Makes two calls on the handler, song first and state second, and each leads to its own
    // change signal. The length of 180 s and the default position of 10 s are the numbers the seek
    // rows calculate with.
    void publishSong(bool playing, qint64 positionMs = 10'000)
    {
        _handler->setCurrentMedia(u"https://cdn.example/covers/1.jpg"_s, u"아이유"_s, 180'000, u"밤편지 (Live)"_s);
        _handler->updatePlaybackState(playing, positionMs);
    }

private Q_SLOTS:
    // A failure here makes Qt Test skip the test functions, so a missing bus shows up as one clear
    // failure.
    void initTestCase() { QVERIFY(_client.isConnected()); }

    // Runs before each row. The callbacks are in place before the session gets the handler, so no
    // command can arrive unnoticed.
    void init()
    {
        _commands.clear();
        _handler = std::make_unique<LumoAudioHandler>(_clock);
        _handler->onPlay = [this] { _commands << u"play"_s; };
        _handler->onPause = [this] { _commands << u"pause"_s; };
        _handler->onSkipToNext = [this] { _commands << u"next"_s; };
        _handler->onSkipToPrevious = [this] { _commands << u"previous"_s; };
        _handler->onSeek = [this](qint64 positionMs) { _commands << u"seek %1"_s.arg(positionMs); };
        _session = std::make_unique<MprisMediaSession>(QDBusConnection::sessionBus());
        wait(_session->initialize({}, _handler.get()));
    }

    // The session was given a plain pointer to the handler and goes first. Ending it also frees
    // the bus name, which the next init() needs in order to succeed. A test may have dropped the
    // handler already; resetting it again does nothing.
    void cleanup()
    {
        _session.reset();
        _handler.reset();
    }

    void identifiesTheApplication()
    {
        QVERIFY(_client.interface()->isServiceRegistered(MprisClient::service));
        const QDBusMessage reply = call(propertiesInterface, u"GetAll"_s, {rootInterface});
        const auto root = qdbus_cast<QVariantMap>(reply.arguments().value(0));
        QCOMPARE(root.value(u"Identity"_s).toString(), u"루모뮤직"_s);
        QCOMPARE(root.value(u"DesktopEntry"_s).toString(), u"com.dalwen.lumomusic"_s);
        QVERIFY(!root.value(u"CanQuit"_s).toBool());
        QVERIFY(!root.value(u"CanRaise"_s).toBool());
        QVERIFY(!root.value(u"HasTrackList"_s).toBool());
    }

    void showsThePublishedSong_data()
    {
        QTest::addColumn<QString>("coverUrl");
        QTest::addColumn<qint64>("lengthMs"); // -1: not known
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("status");
        QTest::addColumn<qint64>("positionUs"); // 3 s after publishing at 10 s
        // A playing song moves on with the clock: 10 s + 3 s = 13 s, or 13'000'000 in
        // microseconds.
        QTest::newRow("playing") << u"https://cdn.example/covers/1.jpg"_s << qint64(180'000) << true << false
                                 << u"Playing"_s << qint64(13'000'000);
        // A paused song stays at 10 s although the clock moves by 3 s. The cover and the length
        // must be left out of the metadata, not sent as empty or zero.
        QTest::newRow("paused, cover that does not parse, length unknown")
            << u"covers/1 .jpg"_s << qint64(-1) << false << false << u"Paused"_s << qint64(10'000'000);
        // The song plays for 3 s before the stop, and the position reached by then, 13 s, is still
        // reported afterwards.
        QTest::newRow("stopped") << u"https://cdn.example/covers/1.jpg"_s << qint64(180'000) << true << true
                                 << u"Stopped"_s << qint64(13'000'000);
    }

    void showsThePublishedSong()
    {
        QFETCH(QString, coverUrl);
        QFETCH(qint64, lengthMs);
        QFETCH(bool, playing);
        QFETCH(bool, stopped);
        QFETCH(QString, status);
        QFETCH(qint64, positionUs);

        // Nothing has been published yet, and the session already answers with a definite status.
        QCOMPARE(property(playerInterface, u"PlaybackStatus"_s).toString(), u"Stopped"_s);
        const std::optional<qint64> length = lengthMs < 0 ? std::nullopt : std::optional(lengthMs);
        _handler->setCurrentMedia(coverUrl, u"아이유"_s, length, u"밤편지 (Live)"_s);
        _handler->updatePlaybackState(playing, 10'000);
        _clock.advance(std::chrono::seconds(3));
        if (stopped)
            wait(_handler->stop());

        QCOMPARE(property(playerInterface, u"PlaybackStatus"_s).toString(), status);
        QCOMPARE(property(playerInterface, u"Position"_s).toLongLong(), positionUs);
        const QVariantMap song = metadata();
        // Free text in the id still makes a valid object path (the reply
        // could not carry an invalid one).
        QVERIFY(song.value(u"mpris:trackid"_s).value<QDBusObjectPath>().path().startsWith(u"/org/lumomusic/track/"_s));
        QCOMPARE(song.value(u"xesam:title"_s).toString(), u"밤편지 (Live)"_s);
        QCOMPARE(song.value(u"xesam:artist"_s).toStringList(), QStringList{u"아이유"_s});
        // An unknown length means that the key is absent, so a reader cannot mistake it for a
        // length of zero.
        QCOMPARE(song.contains(u"mpris:length"_s), length.has_value());
        // Milliseconds to microseconds: 180'000 becomes 180'000'000.
        if (length)
            QCOMPARE(song.value(u"mpris:length"_s).toLongLong(), *length * 1000);
        // Of the covers in the rows, the one that is a proper https address is passed on
        // unchanged; the other leaves no key behind.
        QCOMPARE(song.contains(u"mpris:artUrl"_s), coverUrl.startsWith(u"https:"_s));
        if (song.contains(u"mpris:artUrl"_s))
            QCOMPARE(song.value(u"mpris:artUrl"_s).toString(), coverUrl);
    }

    void busCommandsReachTheHandler_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("arguments"); // "current": the song's track id
        QTest::addColumn<bool>("playing");
        QTest::addColumn<QStringList>("commands");
        const QStringList none;
        // The song is 180 s long and stands at 10 s.
        QTest::newRow("Next") << u"Next"_s << QVariantList() << true << QStringList{u"next"_s};
        QTest::newRow("Previous") << u"Previous"_s << QVariantList() << true << QStringList{u"previous"_s};
        QTest::newRow("Play") << u"Play"_s << QVariantList() << false << QStringList{u"play"_s};
        QTest::newRow("Pause") << u"Pause"_s << QVariantList() << true << QStringList{u"pause"_s};
        // The same method leads to opposite commands, depending on the state published just before
        // the call.
        QTest::newRow("PlayPause while playing") << u"PlayPause"_s << QVariantList() << true << QStringList{u"pause"_s};
        QTest::newRow("PlayPause while paused") << u"PlayPause"_s << QVariantList() << false << QStringList{u"play"_s};
        QTest::newRow("Stop pauses") << u"Stop"_s << QVariantList() << true << QStringList{u"pause"_s};
        // Seek is relative and in microseconds: 10 s + 5 s = 15 s, which reaches the handler as
        // 15000 ms.
        QTest::newRow("Seek forward") << u"Seek"_s << QVariantList{qlonglong(5'000'000)} << false
                                      << QStringList{u"seek 15000"_s};
        // 10 s - 60 s would be -50 s, so the target is held at 0.
        QTest::newRow("Seek before the start")
            << u"Seek"_s << QVariantList{qlonglong(-60'000'000)} << false << QStringList{u"seek 0"_s};
        // 10 s + 200 s = 210 s lies beyond the 180 s of the song, and the result is a skip, not a
        // seek to the end.
        QTest::newRow("Seek past the end goes to the next song")
            << u"Seek"_s << QVariantList{qlonglong(200'000'000)} << false << QStringList{u"next"_s};
        // SetPosition is absolute, so the 10 s already played do not count: 42'000'000 us is 42000
        // ms.
        QTest::newRow("SetPosition") << u"SetPosition"_s << QVariantList{u"current"_s, qlonglong(42'000'000)} << true
                                     << QStringList{u"seek 42000"_s};
        // A request that names a different track is dropped, since the song may have changed while
        // the request was on its way.
        QTest::newRow("SetPosition for another song")
            << u"SetPosition"_s << QVariantList{u"/org/lumomusic/track/00"_s, qlonglong(42'000'000)} << true << none;
        // 181 s is past the end at 180 s. Unlike Seek, this neither skips nor seeks.
        QTest::newRow("SetPosition past the end")
            << u"SetPosition"_s << QVariantList{u"current"_s, qlonglong(181'000'000)} << true << none;
    }

    void busCommandsReachTheHandler()
    {
        QFETCH(QString, method);
        QFETCH(QVariantList, arguments);
        QFETCH(bool, playing);
        QFETCH(QStringList, commands);

        publishSong(playing);
        // The track id exists only once the song is published, so the placeholder is replaced here
        // and not in the table. The argument must be an object path, not a string, to match the
        // method's signature on the bus.
        if (method == u"SetPosition") {
            const QString id = arguments[0].toString();
            arguments[0] = id == u"current" ? metadata().value(u"mpris:trackid"_s)
                                            : QVariant::fromValue(QDBusObjectPath(id));
        }
        // The rows that expect no command also require a normal reply: an ignored request is not
        // an error.
        const QDBusMessage reply = call(playerInterface, method, arguments);
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        // The commands ran before the session answered.
        QCOMPARE(_commands, commands);
    }

    void announcesChanges()
    {
        ChangeListener listener;
        // The empty service name accepts the signal from whichever sender uses this path.
        QVERIFY(_client.connect(QString(), path, propertiesInterface, u"PropertiesChanged"_s, &listener,
                                SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
        // A round trip after the match rule, so the bus has it before the
        // first change.
        call(propertiesInterface, u"Get"_s, {playerInterface, u"PlaybackStatus"_s});

        publishSong(true);
        // One change for the song and one for the state, in the order in which publishSong() makes
        // its calls.
        QTRY_COMPARE(listener.changes.size(), 2);
        const auto song = qdbus_cast<QVariantMap>(listener.changes[0].value(u"Metadata"_s));
        QCOMPARE(song.value(u"xesam:title"_s).toString(), u"밤편지 (Live)"_s);
        QCOMPARE(listener.changes[1].value(u"PlaybackStatus"_s).toString(), u"Playing"_s);
        QVERIFY(listener.changes[1].value(u"CanGoNext"_s).toBool());

        _handler->updatePlaybackState(false, 12'000);
        QTRY_COMPARE(listener.changes.size(), 3);
        // Only what changed: the song and the buttons stay.
        QCOMPARE(listener.changes[2], (QVariantMap{{u"PlaybackStatus"_s, u"Paused"_s}}));
    }

    // The desktop moves the position on by itself; it hears only of jumps.
    void announcesJumps()
    {
        ChangeListener listener;
        QVERIFY(_client.connect(QString(), path, playerInterface, u"Seeked"_s, &listener, SLOT(seeked(qlonglong))));
        // Serves the same purpose as in announcesChanges(): the subscription has to be active
        // before the first jump.
        call(propertiesInterface, u"Get"_s, {playerInterface, u"PlaybackStatus"_s});

        publishSong(true, 10'000);
        // The first song's start counts as a jump from nothing to 10 s.
        QTRY_COMPARE(listener.seeks, (QList<qlonglong>{10'000'000}));
        // The clock carries the position from 10 s to 13 s. The 13.2 s reported next is only 200
        // ms away from that, too little to count as a jump.
        _clock.advance(std::chrono::seconds(3));
        _handler->updatePlaybackState(true, 13'200); // where it was going anyway
        _handler->updatePlaybackState(false, 13'200); // a pause holds it there
        // Paused time must not count. If it did, the session would expect 33.2 s here and take the
        // resume at 13.2 s for a jump.
        _clock.advance(std::chrono::seconds(20));
        _handler->updatePlaybackState(true, 13'200);
        _handler->updatePlaybackState(true, 42'000); // a seek
        _handler->setCurrentMedia(QString(), u"아이유"_s, 200'000, u"다음 곡"_s);
        _handler->updatePlaybackState(true, 0); // the next song
        // The whole list is compared, so an extra announcement from the pause or the resume would
        // make it differ.
        QTRY_COMPARE(listener.seeks, (QList<qlonglong>{10'000'000, 42'000'000, 0}));
    }

    void initializeFails_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::newRow("no bus") << false;
        QTest::newRow("the name is taken") << true;
    }

    void initializeFails()
    {
        QFETCH(bool, connected);
        // The fixture's session holds the name; a second one on another
        // connection cannot have it.
        const QDBusConnection bus = connected ? _client : QDBusConnection(u"never-connected"_s);
        // Declared before the session, so it is still alive when the session is destroyed.
        LumoAudioHandler handler;
        MprisMediaSession session(bus);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, wait(session.initialize({}, &handler)));
        // Nothing is left on the bus that would talk to a handler the start-up
        // throws away.
        QVERIFY(!_client.objectRegisteredAt(path));
        // The failed attempt must not disturb the session that holds the name: it still answers.
        QCOMPARE(property(rootInterface, u"Identity"_s).toString(), u"루모뮤직"_s);
    }

    void outlivesTheHandler()
    {
        publishSong(true);
        // The reverse of the order in cleanup(): the handler goes while the session is still on
        // the bus, so the session must notice and stop using its pointer.
        _handler.reset();
        QCOMPARE(property(playerInterface, u"PlaybackStatus"_s).toString(), u"Stopped"_s);
        // The object path that MPRIS reserves for having no current track.
        QCOMPARE(metadata().value(u"mpris:trackid"_s).value<QDBusObjectPath>().path(),
                 u"/org/mpris/MediaPlayer2/TrackList/NoTrack"_s);
        // With no handler left there is nothing to skip, yet the caller gets a normal reply and is
        // not left waiting or given an error.
        const QDBusMessage reply = call(playerInterface, u"Next"_s);
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    }
};

QTEST_MAIN(TestMprisMediaSession)
#include "tst_mpris_media_session.moc"
