/*
 * Drives the mini player bar through a small QML harness bound to the playback engine of the
 * playback fixture, with a recording player and a local dev server behind it. Fixture::play caches
 * a queue, starts the engine, waits for the wanted song and then loads the harness. Clicks run
 * from the bar through MiniPlayerController to the engine and end as entries in player.calls,
 * while the engine's state comes back as the bar's texts, icon and progress line. A test that
 * clicks must wait for laidOut first, and clears player.calls so that it sees the click's own
 * effects.
 */
#include "playback_fixture.h"
#include "qml_fixture.h"

#include "dev_server.h"
#include "providers/playback_notifier.h"
#include "widgets/icons.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString playlistPath = DevServer::api(u"/playlist"_s);
const QString similarPath = DevServer::api(u"/playlist/next"_s);

DevAnswer emptyPlaylist()
{
    return DevAnswer::data(QJsonObject{{u"songs"_s, QJsonArray()}, {u"total"_s, 0}});
}

// The bar as a screen floats it, over the engine's state, its buttons
// passed on to the engine and a tap action that counts.
const QByteArray harnessQml = R"(
Item {
    id: harness
    width: 450; height: 120
    property PlaybackNotifier playback: null
    property int taps: 0
    MiniPlayerController {
        id: controls
        playback: harness.playback
    }
    MiniPlayer {
        width: parent.width
        playbackState: harness.playback ? harness.playback.state : null
        onPreviousClicked: controls.prevSong()
        onNextClicked: controls.nextSong()
        onPlayClicked: controls.togglePlay()
        onTapped: harness.taps++
    }
}
)";

// Without a cover address the image view shows its fallback icon and never
// goes to the network.
QList<Song> songsWithArtists(int count)
{
    QList<Song> songs;
    // Ids and artists follow the index, so expected texts can be built from it: index 1 gives
    // "Artist s1".
    for (int i = 0; i < count; ++i)
        songs.append(testSong(u"s%1"_s.arg(i), QJsonObject{{u"artist"_s, u"Artist s%1"_s.arg(i)},
                                                          {u"cover_image_url"_s, QString()}}));
    return songs;
}

struct Fixture : PlaybackFixture {
    // As a member of the derived struct, qml is destroyed before the base and its engine, so the
    // bar is gone before the state it reads.
    QmlFixture qml;
    QQuickItem *harness = nullptr;

    Fixture()
    {
        // A start on the last song asks for similar songs; the demo answer
        // would grow the short test queue.
        server.route("POST", similarPath, [](const DevRequest &) { return emptyPlaylist(); });
    }

    // Plays a cached queue from `index` and lets the start finish, then
    // shows the bar over the engine.
    bool play(int count, int index)
    {
        cacheQueue(songsWithArtists(count), index);
        start();
        // The player is given the songs from index to the end: 3 songs from index 1 make 2
        // sources.
        if (!settle([&] { return playingSongAt(index) && player.sources().size() == count - index; }))
            return false;
        VirtualClock::drain();
        return load();
    }

    bool load()
    {
        // play() has already started the engine; a test that calls load() directly gets it started
        // here, before the harness takes the pointer.
        if (!engine)
            start();
        harness = qml.create(harnessQml, {{u"playback"_s, QVariant::fromValue(static_cast<QObject *>(engine.get()))}});
        return harness && qml.ready();
    }

    bool playingSongAt(int index) const
    {
        const auto song = state().currentSong();
        // The state can name the song before its stream plays, so the player and its first source
        // are checked too. A missing song gives false before song->id is read, and value(0) on an
        // empty source list gives an empty string.
        return song && state().songIndex == index && state().isPlaying && !state().isLoadingStream
            && player.playing() && player.sources().value(0) == streamUrl(song->id);
    }

    QQuickItem *bar() const { return qml.find(u"miniPlayer"_s); }
    QQuickItem *item(const QString &name) const { return qml.find(name); }
    QString text(const QString &name) const { return item(name)->property("text").toString(); }
    int taps() const { return harness->property("taps").toInt(); }

    // The row is laid out at the first polish; clicks need its real places.
    bool laidOut() const
    {
        // Until the layout runs the button stands at x 0. The wait gives up with false after its
        // timeout, so callers wrap it in QVERIFY.
        return QTest::qWaitFor([this] { return item(u"miniPlayerPlay"_s)->x() > 0; });
    }
};

} // namespace

class TestMiniPlayer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The graphics API has to be chosen before the first window is created; the software renderer
    // needs no GPU.
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    void showsTheCurrentSongUntilTheQueueEmpties()
    {
        Fixture f;
        QVERIFY(f.play(3, 1));
        QCOMPARE(f.qml.warnings, QStringList());

        QVERIFY(f.bar()->isVisible());
        QVERIFY(f.bar()->implicitHeight() > 0);
        QCOMPARE(f.text(u"miniPlayerTitle"_s), u"Song s1"_s);
        QCOMPARE(f.text(u"miniPlayerArtist"_s), u"Artist s1"_s);
        QCOMPARE(f.item(u"miniPlayerPlay"_s)->property("code").toInt(), Icons::pauseCode);

        wait(f.engine->stopPlayback());
        QTRY_VERIFY(!f.bar()->isVisible());
        QCOMPARE(f.bar()->implicitHeight(), 0.0);
        QCOMPARE(f.qml.warnings, QStringList());
    }

    void takesNoSpaceWithoutASong()
    {
        Fixture f;
        // Queued before load(), because the engine asks for the playlist as it starts.
        f.server.enqueue("GET", playlistPath, emptyPlaylist());
        QVERIFY(f.load());
        // The bar is also hidden before the answer arrives, so the test waits for the request and
        // idles before it looks; an earlier check would prove nothing.
        QVERIFY(f.settle([&] { return f.requestCount("GET", u"/playlist"_s) == 1; }));
        f.idle();

        QVERIFY(!f.bar()->isVisible());
        QCOMPARE(f.bar()->implicitHeight(), 0.0);
        QCOMPARE(f.qml.warnings, QStringList());
    }

    void buttonsReachTheEngine_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<QString>("playerCall");
        QTest::addColumn<int>("icon");
        // Starting from index 1 of three songs, previous must land on 0 and next on 2, while pause
        // stays on 1 and turns the icon into play.
        QTest::newRow("previous") << u"miniPlayerPrevious"_s << 0 << true << u"setSources:1@0+0"_s << Icons::pauseCode;
        QTest::newRow("next") << u"miniPlayerNext"_s << 2 << true << u"setSources:1@0+0"_s << Icons::pauseCode;
        QTest::newRow("pause") << u"miniPlayerPlay"_s << 1 << false << u"pause"_s << Icons::playCode;
    }

    void buttonsReachTheEngine()
    {
        QFETCH(QString, button);
        QFETCH(int, index);
        QFETCH(bool, playing);
        QFETCH(QString, playerCall);
        QFETCH(int, icon);

        Fixture f;
        QVERIFY(f.play(3, 1));
        QVERIFY(f.laidOut());
        f.player.calls.clear();

        f.qml.click(f.item(button));

        QVERIFY(f.settle([&] {
            return f.player.calls.contains(playerCall) && f.state().songIndex == index
                && f.state().isPlaying == playing && !f.state().isLoadingStream;
        }));
        // Not for the pause row: playingSongAt asks for isPlaying and would time out there.
        if (playing)
            QVERIFY(f.settle([&] { return f.playingSongAt(index); }));
        VirtualClock::drain();
        QCOMPARE(f.text(u"miniPlayerTitle"_s), u"Song s%1"_s.arg(index));
        QTRY_COMPARE(f.item(u"miniPlayerPlay"_s)->property("code").toInt(), icon);
        // The buttons lie on the tappable bar; 0 shows that their clicks are not counted as taps
        // on it as well.
        QCOMPARE(f.taps(), 0);
    }

    // Over a long song a second moves the line by less than a pixel: the
    // line moves only when the position reaches another whole pixel.
    void progressMovesInWholePixels()
    {
        Fixture f;
        f.player.defaultDurationMs = 1000 * 1000;
        QVERIFY(f.play(3, 1));
        QQuickItem *track = f.item(u"miniPlayerProgress"_s);
        QQuickItem *fill = f.item(u"miniPlayerProgressFill"_s);
        QVERIFY(f.laidOut());
        const double pixelsPerSecond = track->width() / 1000;
        // These bounds make the rounding below certain: one second is under 0.5 pixels and rounds
        // to 0, two are between 0.5 and 1 and round to 1, three are between 0.75 and 1.5 and round
        // to 1 again.
        QVERIFY(pixelsPerSecond > 0.25 && pixelsPerSecond < 0.5);
        QCOMPARE(fill->width(), 0.0);

        QSignalSpy moves(fill, &QQuickItem::widthChanged);
        for (int second = 1; second <= 3; ++second) {
            f.player.advancePosition(1000);
            QVERIFY(f.settle([&] { return f.state().playedSeconds == second; }));
            QCOMPARE(fill->width(), std::round(second * pixelsPerSecond));
        }
        // 0.4, 0.8 and 1.2 pixels: one move.
        QCOMPARE(moves.size(), 1);
        QCOMPARE(f.qml.warnings, QStringList());
    }

    // Behind another tab the line holds still, so the window draws no frame
    // for it; shown again it shows the position at once.
    void hiddenLineHoldsStill()
    {
        Fixture f;
        QVERIFY(f.play(3, 1));
        QVERIFY(f.laidOut());
        QQuickItem *track = f.item(u"miniPlayerProgress"_s);
        QQuickItem *fill = f.item(u"miniPlayerProgressFill"_s);

        // Hiding the parent hides the bar with it, without touching the bar's own visible
        // property.
        f.harness->setVisible(false);
        QSignalSpy moves(fill, &QQuickItem::widthChanged);
        f.player.advancePosition(f.player.defaultDurationMs / 2);
        QVERIFY(f.settle([&] { return f.state().progress >= 50; }));
        QCOMPARE(moves.size(), 0);

        f.harness->setVisible(true);
        // Compared without a retry: the width must be right as soon as the bar is shown. Half the
        // duration has been played, so it is half the track, rounded.
        QCOMPARE(fill->width(), std::round(track->width() / 2));
        QCOMPARE(f.qml.warnings, QStringList());
    }

    void tapOnTheBarRunsTheTapAction_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("title") << u"miniPlayerTitle"_s;
        QTest::newRow("progress line") << u"miniPlayerProgress"_s;
    }

    void tapOnTheBarRunsTheTapAction()
    {
        QFETCH(QString, target);

        Fixture f;
        QVERIFY(f.play(3, 1));
        QVERIFY(f.laidOut());
        f.player.calls.clear();

        f.qml.click(f.item(target));

        QCOMPARE(f.taps(), 1);
        // Idling gives a wrongly sent command time to reach the player, so that the empty call
        // list below means something.
        f.idle();
        QCOMPARE(f.state().songIndex, 1);
        QVERIFY(f.state().isPlaying);
        QCOMPARE(f.player.calls, QStringList());
    }
};

QTEST_MAIN(TestMiniPlayer)
#include "tst_mini_player.moc"
