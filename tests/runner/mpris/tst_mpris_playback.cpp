/*
 * Plays a queue of three songs and steers it entirely over the bus, checking both ends after each
 * command: the engine and its player on one side, the properties a desktop reads on the other. The
 * steps build on each other, from the first song through skip, pause and resume to a jump within
 * the second song.
 */
#include "mpris_client.h"
#include "playback_fixture.h"

#include "plugins/mpris_media_session.h"

#include <QDBusObjectPath>
#include <QTest>

using namespace Qt::StringLiterals;

// The desktop's now-playing panel and media keys over the real engine: the
// session on the private session bus publishes what the engine plays, and
// the bus commands move the engine and its player.
class TestMprisPlayback : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsAndDrivesThePlayingSong()
    {
        PlaybackFixture f;
        // Declared after the fixture, so it is destroyed before the handler it points to.
        MprisMediaSession session(QDBusConnection::sessionBus());
        wait(session.initialize({}, &f.handler));
        MprisClient desktop;
        QVERIFY(desktop.bus.isConnected());

        QList<Song> songs;
        for (const QString &id : {u"s0"_s, u"s1"_s, u"s2"_s})
            songs << testSong(id, {{u"cover_image_url"_s, u"https://cdn.test/covers/"_s + id + u".jpg"_s}});
        f.playRestoredQueue(songs);
        QCOMPARE(desktop.playerProperty(u"PlaybackStatus"_s).toString(), u"Playing"_s);
        QVariantMap song = desktop.metadata();
        QCOMPARE(song.value(u"xesam:title"_s).toString(), u"Song s0"_s);
        // The player reports milliseconds and the bus carries microseconds.
        QCOMPARE(song.value(u"mpris:length"_s).toLongLong(), f.player.defaultDurationMs * 1000);
        QCOMPARE(song.value(u"mpris:artUrl"_s).toString(), u"https://cdn.test/covers/s0.jpg"_s);

        QVERIFY(desktop.command(u"Next"_s));
        // A reply to the command does not mean that the engine has finished, so each command is
        // followed by a wait for the state it should lead to.
        QVERIFY(f.settle([&] { return f.state().songIndex == 1 && f.state().isPlaying; }));
        QCOMPARE(f.player.sources().value(0), PlaybackFixture::streamUrl(u"s1"_s));
        // Retried because the new metadata may become visible a little later than the engine's own
        // state.
        QTRY_COMPARE(desktop.metadata().value(u"xesam:title"_s).toString(), u"Song s1"_s);

        QVERIFY(desktop.command(u"Pause"_s));
        // Engine and player are checked together: the engine could say paused while sound still
        // comes out.
        QVERIFY(f.settle([&] { return !f.state().isPlaying && !f.player.playing(); }));
        QCOMPARE(desktop.playerProperty(u"PlaybackStatus"_s).toString(), u"Paused"_s);

        QVERIFY(desktop.command(u"Play"_s));
        QVERIFY(f.settle([&] { return f.state().isPlaying && f.player.playing(); }));
        QCOMPARE(desktop.playerProperty(u"PlaybackStatus"_s).toString(), u"Playing"_s);

        // Read after the skip, because the id has to be that of the song now playing.
        const QVariant track = desktop.metadata().value(u"mpris:trackid"_s);
        QVERIFY(desktop.command(u"SetPosition"_s, {track, qlonglong(42'000'000)}));
        QVERIFY(f.settle([&] { return f.player.positionMs() == 42'000; }));
        QCOMPARE(f.state().songIndex, 1);
        // The desktop counts on from the new position, not from before the jump.
        const qint64 shown = desktop.playerProperty(u"Position"_s).toLongLong();
        // A range, because the song keeps playing and may have moved on from 42 s before the
        // property is read.
        QVERIFY2(shown >= 42'000'000 && shown < 60'000'000, qPrintable(QString::number(shown)));
    }
};

QTEST_MAIN(TestMprisPlayback)
#include "tst_mpris_playback.moc"
