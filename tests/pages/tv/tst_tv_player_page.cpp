#include "playback_fixture.h"
#include "qml_fixture.h"
#include "router_view_fixture.h"

#include "pages/tv/tv_player_controller.h"
#include "widgets/icons.h"
#include "overlay/overlay_controller.h"

#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The page at a television's size, under the item where the arrows that no
// control used move the focus, as the overlay host does in the application.
const QByteArray screenQml = R"(
FocusScope {
    property TvPlayerController controller
    width: 1920
    height: 1080
    focus: true
    Keys.onPressed: (event) => { event.accepted = DirectionalFocus.moveFocus(event.key) }
    TvPlayerPage { anchors.fill: parent; controller: parent.controller }
}
)";

// The TV player page at the size of a television, over the engine with
// three songs (the first with a cover from the loopback server) and a
// controller on the engine's virtual clock.
struct TvPlayerView {
    PlaybackFixture f;
    // The TV alerts as on a television.
    OverlayController overlay{true};
    std::unique_ptr<TvPlayerController> controller;
    QmlFixture qml;
    QQuickItem *page = nullptr;

    void show()
    {
        const QString cover = f.server.rootUrl().toString() + u"/covers/tv-player?w=1200"_s;
        f.playRestoredQueue({testSong(u"s0"_s, {{"cover_image_url", cover}, {"artist", "루모 밴드"}}),
                             testSong(u"s1"_s), testSong(u"s2"_s)});
        controller = std::make_unique<TvPlayerController>(*f.engine, overlay, nullptr, nullptr, nullptr, f.clock,
                                                          f.timings, [] {});
        QVERIFY(qml.ready());
        qml.window.resize(1920, 1080);
        QVERIFY(qml.create(screenQml, {{u"controller"_s, QVariant::fromValue(controller.get())}}));
        page = qml.find(u"tvPlayerPage"_s);
        QVERIFY(page);
        page->forceActiveFocus();
        QTRY_VERIFY(item(u"tvPlayButton"_s)->hasActiveFocus());
    }

    QQuickItem *item(const QString &name) const { return qml.find(name); }

    void hide()
    {
        f.clock.advance(f.timings.tvControlsHide);
        QVERIFY(!controller->controlsVisible());
    }

    // The bars' heights as shares (20 points is 1).
    QList<double> barHeights() const
    {
        QList<double> heights;
        for (QQuickItem *bar : allShown(page, u"indicatorBar"_s))
            heights << bar->height() / 20;
        return heights;
    }
};

// True when the heights are the indicator's at some tick.
bool isIndicatorPhase(const QList<double> &heights)
{
    for (int tick = 0; tick < 7; ++tick) {
        bool all = heights.size() == TvPlayerController::indicatorBars;
        for (int bar = 0; all && bar < heights.size(); ++bar)
            all = std::abs(heights[bar] - TvPlayerController::indicatorHeight(tick * 100, bar)) < 1e-9;
        if (all)
            return true;
    }
    return false;
}

} // namespace

class TestTvPlayerPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareScreenTests(); }

    void showsTheSongAndThePanel()
    {
        TvPlayerView v;
        v.show();
        QCOMPARE(v.item(u"tvSongTitle"_s)->property("text").toString(), u"Song s0"_s);
        QCOMPARE(v.item(u"tvSongArtist"_s)->property("text").toString(), u"루모 밴드"_s);
        QVERIFY(v.item(u"tvCover"_s)->isVisible());
        QCOMPARE(v.item(u"tvPlayedTime"_s)->property("text").toString(), u"0:00"_s);
        QCOMPARE(v.item(u"tvTotalTime"_s)->property("text").toString(), u"3:00"_s);
        QCOMPARE(v.item(u"tvPlayIcon"_s)->property("code").toInt(), Icons::pauseCode);
        QVERIFY(v.item(u"tvBackgroundWidget"_s));
        QCOMPARE(v.item(u"tvBackgroundWidget"_s)->property("url").toString(), v.controller->backgroundUrl());
        QVERIFY(v.item(u"tvPlayerControls"_s)->isEnabled());
        QCOMPARE(v.item(u"tvKeyHint"_s)->opacity(), 0.0);
        // The panel spans the bottom edge.
        QQuickItem *panel = v.item(u"tvPlayerControls"_s);
        QCOMPARE(panel->y() + panel->height(), 1080.0);
        saveScreenshot(v.qml.window, u"tv_player_shown"_s, 1500, QPoint(1900, 20));
        QCOMPARE(v.qml.warnings, QStringList());
    }

    // Hidden: the panel takes no input, the hint and the indicator fade in,
    // the page holds the focus; any key brings the panel back with the
    // focus on the play button.
    void hidingAndShowing()
    {
        TvPlayerView v;
        v.show();
        v.hide();
        QQuickItem *panel = v.item(u"tvPlayerControls"_s);
        QVERIFY(!panel->isEnabled());
        QVERIFY(v.item(u"tvPageFocus"_s)->hasActiveFocus());
        QTRY_COMPARE(v.item(u"tvKeyHint"_s)->opacity(), 0.7);
        QTRY_VERIFY(!panel->isVisible());
        QTRY_COMPARE(v.item(u"tvIndicatorLoader"_s)->opacity(), 1.0);
        saveScreenshot(v.qml.window, u"tv_player_hidden"_s, 600, QPoint(1900, 20));

        v.qml.key(Qt::Key_Down);
        QVERIFY(v.controller->controlsVisible());
        QVERIFY(panel->isEnabled());
        QTRY_VERIFY(v.item(u"tvPlayButton"_s)->hasActiveFocus());
        QVERIFY(v.f.state().isPlaying);
        QCOMPARE(v.qml.warnings, QStringList());
    }

    // Select while hidden plays or pauses and shows the panel; select while
    // shown works the focused button only.
    void selectWhileHiddenAndWhileShown()
    {
        TvPlayerView v;
        v.show();
        v.hide();
        v.qml.key(Qt::Key_Select);
        QVERIFY(v.f.settle([&] { return !v.f.state().isPlaying; }));
        QVERIFY(v.controller->controlsVisible());
        QTRY_VERIFY(v.item(u"tvPlayButton"_s)->hasActiveFocus());
        QCOMPARE(v.item(u"tvPlayIcon"_s)->property("code").toInt(), Icons::playCode);

        QQuickItem *shuffle = v.item(u"tvShuffleButton"_s);
        shuffle->forceActiveFocus();
        v.qml.key(Qt::Key_Select);
        v.f.idle();
        QVERIFY(v.f.state().shuffleMode);
        QVERIFY(!v.f.state().isPlaying);
        QVERIFY(shuffle->hasActiveFocus());

        // Arrows while shown move the focus along the row, not the song.
        v.qml.key(Qt::Key_Right);
        v.qml.key(Qt::Key_Right);
        v.f.idle();
        QCOMPARE(v.f.state().songIndex, 0);
        QVERIFY(v.item(u"tvPlayButton"_s)->hasActiveFocus());
        QCOMPARE(v.qml.warnings, QStringList());
    }

    // The indicator's bars step with its 100 ms timer while hidden, follow
    // the formula, and the indicator (with its timer) is gone when
    // playback stops.
    void playingIndicatorSteps()
    {
        TvPlayerView v;
        v.show();
        v.hide();
        QTRY_VERIFY(v.item(u"tvPlayingIndicator"_s) && v.item(u"tvPlayingIndicator"_s)->isVisible());
        QList<double> first;
        QTRY_VERIFY((first = v.barHeights(), isIndicatorPhase(first)));
        QTRY_VERIFY(v.barHeights() != first);
        QVERIFY(isIndicatorPhase(v.barHeights()));

        wait(v.f.engine->togglePlay());
        QVERIFY(v.f.settle([&] { return !v.f.state().isPlaying; }));
        QTRY_VERIFY(!v.item(u"tvPlayingIndicator"_s));
        QVERIFY(!v.item(u"indicatorTimer"_s));
        QCOMPARE(v.qml.warnings, QStringList());
    }

    // Without a song, a background or an argument: the waiting title over
    // the gradient, and the engine's error in the banner.
    void noSongShowsTheWaitingTitleAndTheGradient()
    {
        PlaybackFixture f;
        f.server.enqueue("GET", DevServer::api(u"/playlist"_s), DevAnswer::error(500, u"SERVER_ERROR"_s));
        f.start();
        QVERIFY(f.settle([&] { return f.state().errorMessage.has_value(); }));
        OverlayController overlay;
        TvPlayerController controller(*f.engine, overlay, nullptr, nullptr, nullptr, f.clock, f.timings, [] {});
        QmlFixture qml;
        QVERIFY(qml.ready());
        qml.window.resize(1920, 1080);
        QVERIFY(qml.create(screenQml, {{u"controller"_s, QVariant::fromValue(&controller)}}));
        QCOMPARE(qml.find(u"tvSongTitle"_s)->property("text").toString(), u"재생 대기 중"_s);
        QVERIFY(!qml.find(u"tvSongArtist"_s)->isVisible());
        QVERIFY(!qml.find(u"tvCover"_s)->isVisible());
        QVERIFY(qml.find(u"tvBackgroundGradient"_s));
        QVERIFY(!qml.find(u"tvBackgroundWidget"_s));
        QVERIFY(!qml.find(u"tvPlayingIndicator"_s));
        QVERIFY(qml.find(u"tvErrorBanner"_s)->isVisible());
        QCOMPARE(qml.find(u"tvErrorText"_s)->property("text").toString(), *f.state().errorMessage);
        saveScreenshot(qml.window, u"tv_player_no_song"_s, 600, QPoint(1900, 20));
        QCOMPARE(qml.warnings, QStringList());
    }

    // The route hands its argument to the page, whose background it becomes.
    void routeOpensThePageWithItsArgument()
    {
        RouterViewFixture f(true);
        f.skipWelcome();
        f.signInAsStore1234();
        QVERIFY2(f.show(), qPrintable(f.warnings.join(u'\n')));
        const QString picture = f.server.rootUrl().toString() + u"/covers/lumolist?w=400"_s;
        f.router().push(u"/tv/player"_s, picture);
        QTRY_VERIFY(f.findShown(u"tvPlayerPage"_s));
        QQuickItem *page = f.findShown(u"tvPlayerPage"_s);
        auto *controller = page->property("controller").value<TvPlayerController *>();
        QVERIFY(controller);
        QCOMPARE(controller->initialBackgroundUrl(), picture);
        QCOMPARE(controller->backgroundUrl(), picture);
        QTRY_COMPARE(f.find(u"tvBackgroundWidget"_s, page)->property("url").toString(), picture);
        // Its videos come from the container's cache, on the user's cache folder.
        BackgroundVideoCache &videos = f.container->backgroundVideoCacheProvider();
        QCOMPARE(f.find(u"tvBackgroundWidget"_s, page)->property("videoCache").value<BackgroundVideoCache *>(), &videos);
        QCOMPARE(videos.directory(), BackgroundVideoCache::defaultDirectory());
        QCOMPARE(f.warnings, QStringList());
    }
};

QTEST_MAIN(TestTvPlayerPage)
#include "tst_tv_player_page.moc"
