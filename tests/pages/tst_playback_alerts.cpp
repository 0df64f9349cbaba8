// The playback engine's alerts as both player screens, the desktop one and
// the TV one, raise them.
#include "playback_alert_checks.h"
#include "playback_fixture.h"

#include "pages/player/player_page_controller.h"
#include "pages/tv/tv_player_controller.h"
#include "overlay/overlay_controller.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Each data row pairs one screen with one alert. The steps after the alert opens are shared, so
// both screens have to behave alike.
class TestPlaybackAlerts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void quitButtonsReleaseAndQuit_data()
    {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("network");
        // Position of the quit button among the dialog's buttons: 1 in the subscription dialog, 0
        // in the network dialog.
        QTest::addColumn<int>("quitIndex");
        QTest::newRow("desktop: subscription dialog, 앱 종료") << false << false << 1;
        QTest::newRow("desktop: network dialog, 앱 종료하기") << false << true << 0;
        QTest::newRow("TV: subscription dialog, 앱 종료") << true << false << 1;
        QTest::newRow("TV: network dialog, 앱 종료하기") << true << true << 0;
    }

    void quitButtonsReleaseAndQuit()
    {
        QFETCH(bool, tv);
        QFETCH(bool, network);
        QFETCH(int, quitIndex);
        PlaybackFixture f;
        if (network) {
            f.playRestoredQueue();
        } else {
            // The 403 is queued before the start, since the engine asks for the playlist once it
            // runs.
            f.server.enqueue("GET", DevServer::api(u"/playlist"_s), DevAnswer::error(403, u"SUBSCRIPTION_REQUIRED"_s));
            f.start();
        }
        OverlayController overlay;
        int quits = 0;
        const auto quit = [&quits] { ++quits; };
        // Declared last so that it is destroyed first, while the engine, the overlay and the
        // counter it was given still exist.
        std::unique_ptr<QObject> screen;
        if (tv)
            screen = std::make_unique<TvPlayerController>(*f.engine, overlay, nullptr, nullptr, nullptr, f.clock,
                                                          f.timings, quit);
        else
            screen = std::make_unique<PlayerPageController>(*f.engine, overlay, nullptr, nullptr, nullptr, quit);
        if (network)
            f.connectivity.set({});
        QVERIFY(f.settle([&] { return overlay.openCount() == 1; }));
        QCOMPARE(openTitles(overlay), QStringList{network ? networkTitle : subscriptionTitle});
        // Calls made while the alert came up are dropped, so the comparison below sees only what
        // the button caused.
        f.player.calls.clear();

        overlay.topRequest()->trigger(quitIndex);

        // Nothing settles in between: closing the dialog, calling stop and quitting all have to
        // happen inside trigger().
        QCOMPARE(overlay.openCount(), 0);
        // The stop starts at once; quitting does not wait for it.
        QCOMPARE(f.player.calls, QStringList{u"stop"_s});
        QCOMPARE(quits, 1);
    }
};

QTEST_MAIN(TestPlaybackAlerts)
#include "tst_playback_alerts.moc"
