/*
 * Checks how the root view controller reacts to the network, the application's state and
 * notification taps, without any QML. Fakes feed in the changes, the controller acts through the
 * container, and the results are read from the playing flag, the snack bar and a recording URL
 * opener. Two data-driven tests cover the pausing rules; the last one destroys the controller
 * early to see that its callbacks go with it.
 */
#include "fake_platform.h"
#include "root_services_fixture.h"

#include "app/root_view_controller.h"
#include "main/root_container.h"
#include "providers/app_settings_notifier.h"
#include "providers/playback_notifier.h"
#include "services/audio/lumo_audio_handler.h"
#include "services/auth/token_manager.h"
#include "services/push/push_service.h"
#include "overlay/overlay_controller.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using Kinds = QList<ConnectionKind>;
// Test data columns are stored by meta type, so the types used in them are declared to Qt.
Q_DECLARE_METATYPE(Kinds)
Q_DECLARE_METATYPE(QList<Kinds>)

namespace {

// Has to match the snack bar's text to the letter, as the guard's test compares the whole string.
const QString wifiLost = QStringLiteral("Wi-Fi 연결이 끊어져 재생을 일시정지했습니다.");

// Keeps the addresses and reports success, so nothing is opened on the desktop.
class RecordingUrlOpener : public UrlOpener {
public:
    QList<QUrl> opened;
    bool open(const QUrl &url) override
    {
        opened << url;
        return true;
    }
};

// The controller is declared after the container and so destroyed before it. It is held by pointer
// so that a test can end the view while everything else lives on.
struct RootFixture {
    FakePlatform platform;
    FakeConnectivity *connectivity = platform.connectivity;
    QUrl unused{QStringLiteral("http://127.0.0.1:9")};
    RootServicesFixture rootServices{*platform.keyStore};
    RootContainer container{platform.registry, AppConfig{unused, unused, unused}, Timings{},
                            std::make_unique<LumoAudioHandler>(), rootServices.services()};
    std::unique_ptr<RootViewController> root = std::make_unique<RootViewController>();
    // Each pause of playback, as the playing flag turning off.
    int pauses = 0;

    // The hook runs when the container already exists but before the controller is attached, so
    // what it registers is in place for anything looked up from then on.
    explicit RootFixture(const std::function<void(PlatformRegistry &)> &addToPlatform = {})
    {
        if (addToPlatform)
            addToPlatform(platform.registry);
        // The root view listens to the network before the engine does, as
        // in the application, where the engine comes with the main layout.
        root->setContainer(&container);
        // Only a change to "not playing" adds one, so a pause while nothing plays is not counted.
        QObject::connect(&container.playbackProvider(), &PlaybackNotifier::playingChanged, &container,
                         [this](bool playing) { pauses += playing ? 0 : 1; });
    }

    AppSettingsNotifier &settings() { return container.appSettingsProvider(); }
    PlaybackNotifier &playback() { return container.playbackProvider(); }
    // Changes the state at the fake player, so the notifier learns of it as it would from a real
    // one.
    void setPlaying(bool on) { platform.audioPlayer->setPlayingFromOutside(on); }
};

} // namespace

class TestRootView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The pauses column is the total over all changes of a row. Wi-Fi among the kinds is enough to
    // keep playing, and the guard reacts to a change of the set of kinds, not to each report.
    void wifiOnlyGuard_data()
    {
        QTest::addColumn<bool>("wifiOnly");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<QList<Kinds>>("changes");
        QTest::addColumn<int>("pauses");
        using K = ConnectionKind;
        QTest::newRow("wired only") << true << true << QList<Kinds>{{K::ethernet}} << 1;
        QTest::newRow("offline") << true << true << QList<Kinds>{{K::none}} << 1;
        QTest::newRow("mobile") << true << true << QList<Kinds>{{K::mobile}} << 1;
        QTest::newRow("Wi-Fi beside wired") << true << true << QList<Kinds>{{K::ethernet, K::wifi}} << 0;
        QTest::newRow("Wi-Fi-only off") << false << true << QList<Kinds>{{K::ethernet}} << 0;
        QTest::newRow("nothing plays") << true << false << QList<Kinds>{{K::ethernet}} << 0;
        // Playback is started again before the second report, yet the total stays 1: the same
        // kinds are no new loss of Wi-Fi.
        QTest::newRow("same kinds twice") << true << true << QList<Kinds>{{K::ethernet}, {K::ethernet}} << 1;
        QTest::newRow("same kinds, other order")
            << true << true << QList<Kinds>{{K::ethernet, K::mobile}, {K::mobile, K::ethernet}} << 1;
        // Ethernet pauses (1), Wi-Fi does not, and Ethernet again pauses once more (2), so the
        // return of Wi-Fi arms the guard anew.
        QTest::newRow("away, back, away")
            << true << true << QList<Kinds>{{K::ethernet}, {K::wifi}, {K::ethernet}} << 2;
    }

    void wifiOnlyGuard()
    {
        QFETCH(bool, wifiOnly);
        QFETCH(bool, playing);
        QFETCH(QList<Kinds>, changes);
        QFETCH(int, pauses);
        RootFixture fixture;
        fixture.settings().setWifiOnly(wifiOnly);

        for (const Kinds &kinds : changes) {
            // Playing again before every change, so that each reaction counts.
            fixture.setPlaying(playing);
            fixture.connectivity->set(kinds);
        }

        QCOMPARE(fixture.pauses, pauses);
        OverlayController &overlay = fixture.container.overlayProvider();
        // The message must come with a pause and stay away without one.
        QCOMPARE(overlay.snackBarText(), pauses ? wifiLost : QString());
    }

    // Playback pauses only when the application is suspended and at least one of the two settings
    // is off. Inactive and hidden leave it running even with both off.
    void pauseInBackground_data()
    {
        QTest::addColumn<bool>("backgroundPlay");
        QTest::addColumn<bool>("screenOffPlay");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("paused");
        // The column holds an int, and test data must have exactly the column's type, hence this
        // constant and the int() casts below.
        const int suspended = Qt::ApplicationSuspended;
        QTest::newRow("both on") << true << true << suspended << false;
        QTest::newRow("screen-off play off") << true << false << suspended << true;
        QTest::newRow("background play off") << false << true << suspended << true;
        QTest::newRow("both off") << false << false << suspended << true;
        QTest::newRow("both off, inactive") << false << false << int(Qt::ApplicationInactive) << false;
        QTest::newRow("both off, hidden") << false << false << int(Qt::ApplicationHidden) << false;
    }

    void pauseInBackground()
    {
        QFETCH(bool, backgroundPlay);
        QFETCH(bool, screenOffPlay);
        QFETCH(int, state);
        QFETCH(bool, paused);
        RootFixture fixture;
        fixture.settings().setBackgroundPlay(backgroundPlay);
        fixture.settings().setScreenOffPlay(screenOffPlay);
        fixture.setPlaying(true);

        // Called directly, since a test cannot bring the real application into these states
        // reliably.
        fixture.root->onApplicationStateChanged(Qt::ApplicationState(state));

        QCOMPARE(fixture.pauses, paused ? 1 : 0);
    }

    void pushCallbacksLiveAsLongAsTheView()
    {
        // The opener is read when the tap routing is first built.
        auto *opener = new RecordingUrlOpener;
        // The registry takes ownership; the raw pointer stays usable for reading as long as the
        // fixture lives.
        RootFixture fixture([&](PlatformRegistry &registry) {
            registry.add<UrlOpener>(std::unique_ptr<RecordingUrlOpener>(opener), "RecordingUrlOpener");
        });
        PushService &push = fixture.container.pushServiceProvider();
        QVERIFY(push.onForegroundNotification);

        // A click on a message's desktop notification goes through the tap routing.
        const QString payload = QStringLiteral("{\"notification_type\":\"notice\",\"deep_link_value\":\"https://127.0.0.1/n/1\"}");
        Q_EMIT fixture.platform.notifications->tapped(payload);
        QCOMPARE(opener->opened, QList<QUrl>{QUrl(QStringLiteral("https://127.0.0.1/n/1"))});

        // Ends only the view; the container, the push service and the notifications stay, so the
        // second tap still has a sender.
        fixture.root.reset();
        QVERIFY(!push.onForegroundNotification);
        // Without the view the tap waits for the next one.
        Q_EMIT fixture.platform.notifications->tapped(payload);
        // Still the one address from the first tap.
        QCOMPARE(opener->opened.size(), 1);
    }
};

QTEST_MAIN(TestRootView)
#include "tst_root_view.moc"
