/*
 * Drives the QML wrapper with real window events and a virtual clock, and checks when its panel
 * hides, comes back and lets input through. The fixture joins a fake platform, a root container,
 * the background-mode service and the key hub to one window. A test enables the mode, advances the
 * clock by the panel's hide delay, then sends input or reports a video frame. What the controller
 * decides is mostly read at once, while opacity on its way to a new value is polled, because it
 * can lag behind the decision.
 */
#include "fake_platform.h"
#include "qml_fixture.h"
#include "root_services_fixture.h"
#include "virtual_clock.h"

#include "app/desktop_wrapper_controller.h"
#include "main/root_container.h"
#include "providers/playback_notifier.h"
#include "services/audio/lumo_audio_handler.h"
#include "services/window/background_mode_service.h"
#include "services/window/keyboard_hub.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// The wrapper around a text field and a button, in a window larger than the
// panel, driven by the container's background-mode service and key hub (on
// the window and its window manager), with the container on virtual time.
struct WrapperFixture {
    // Members are destroyed in reverse order, so the clock outlives the container that runs on it,
    // and the wrapper goes before its engine, window and container.
    VirtualClock clock;
    FakePlatform platform;
    FakeWindowManager windowManager;
    RootServicesFixture rootServices{*platform.keyStore};
    BackgroundModeService &mode = rootServices.backgroundMode;
    QUrl unused{QStringLiteral("http://127.0.0.1:9")};
    RootContainer container;
    QQuickWindow window;
    QQmlEngine engine;
    // Owned here, since setParentItem() makes the window's content item only the visual parent.
    std::unique_ptr<QQuickItem> wrapper;
    DesktopWrapperController *controller = nullptr;
    QStringList warnings;

    // Static, so the constructor's initialiser list and idle() read the same delay. The 100 ms are
    // virtual: idle() advances the clock by them instead of waiting.
    static Timings timings()
    {
        Timings shortened;
        shortened.backgroundPanelHide = 100ms;
        return shortened;
    }

    WrapperFixture()
        : container(platform.registry, AppConfig{unused, unused, unused}, timings(), std::make_unique<LumoAudioHandler>(),
                    rootServices.services())
    {
        // Set before the wrapper is created, so that the panel's delay is counted on the virtual
        // clock from the start.
        container.setClock(clock);
        mode.initialize(&windowManager);
        engine.addImportPath(QStringLiteral("qrc:/"));
        // Connected before the component is created, so that warnings from its first bindings are
        // collected too and can go into a test's failure message.
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError> &list) {
            for (const auto &error : list)
                warnings.append(error.toString());
        });
        // Wider and higher than the 450 x 800 panel of background mode, so that the panel's size
        // can be told from the wrapper's own.
        window.resize(900, 900);
        window.show();
        window.requestActivate();
        // Key events sent to the window reach the hub through this, which lets a key bring the
        // panel back.
        rootServices.keyboard.attach(&window);

        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Lumo
            DesktopFullscreenWrapper {
                anchors.fill: parent
                TextInput { objectName: "field"; width: 200; height: 40; focus: true }
                MouseArea {
                    objectName: "button"
                    property int clicks: 0
                    y: 100; width: 200; height: 200
                    onClicked: clicks++
                }
            }
        )",
                          QUrl(QStringLiteral("qrc:/tests/wrapper.qml")));
        // The container goes in as an initial property, so it is already there when the wrapper's
        // bindings are first evaluated; setting it after creation would let them run without it.
        wrapper.reset(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("container"), QVariant::fromValue(&container)}})));
        // A failed creation leaves the controller null. The tests check that pointer first, before
        // any helper that goes through the wrapper.
        if (!wrapper) {
            for (const auto &error : component.errors())
                warnings.append(error.toString());
            return;
        }
        // The wrapper fills its parent, so it gets the window's size only from here on.
        wrapper->setParentItem(window.contentItem());
        controller = wrapper->property("controller").value<DesktopWrapperController *>();
    }

    // The body runs before any member is destroyed, so the mode is left while the window and the
    // wrapper still exist.
    ~WrapperFixture() { mode.disableBackgroundMode(); }

    // Searches the whole object tree below the wrapper and gives null for an unknown name, which
    // the helpers below do not check.
    QQuickItem *find(const QString &name) const { return wrapper->findChild<QQuickItem *>(name); }
    // The opacity drawn, which may still be moving towards the state that panelVisible() already
    // reports.
    qreal panelOpacity() const { return find(QStringLiteral("backgroundModePanel"))->opacity(); }
    bool panelVisible() const { return controller->panelVisible(); }

    // Enables the mode and lets the hide delay pass. True means that the controller counts the
    // panel as hidden; its opacity may reach 0 only later, so tests that need that poll for it.
    bool hideThePanel()
    {
        mode.enableBackgroundMode();
        idle();
        return !panelVisible();
    }

    // As long as the panel waits before it hides, without input.
    void idle() { clock.advance(timings().backgroundPanelHide); }

    // Maps the item's middle to window coordinates, which QTest's mouse calls expect. For the 200
    // x 200 button the local point is (100, 100); the mapping adds wherever the panel has placed
    // it, so call it anew once the panel may have moved.
    QPoint centreOf(const QString &name) const
    {
        QQuickItem *item = find(name);
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
};

} // namespace

class TestDesktopWrapper : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void idleHidesThePanelAndPointerBringsItBack()
    {
        WrapperFixture fixture;
        QVERIFY2(fixture.controller, qPrintable(fixture.warnings.join(u'\n')));
        QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
        QVERIFY(fixture.panelVisible());

        QVERIFY(fixture.hideThePanel());
        QTRY_COMPARE(fixture.panelOpacity(), 0.0);

        // The pointer event is handled as the event loop runs, hence the polling in the next
        // check.
        QTest::mouseMove(&fixture.window, QPoint(450, 450));
        QTRY_VERIFY(fixture.panelVisible());
        // And the timer starts again.
        fixture.idle();
        QVERIFY(!fixture.panelVisible());
    }

    // One key press does both jobs: it reveals the panel and is still delivered to the focused
    // field as an "a".
    void keyBringsThePanelBackAndReachesTheField()
    {
        WrapperFixture fixture;
        QVERIFY(fixture.controller);
        QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
        QVERIFY(fixture.hideThePanel());

        QTest::keyClick(&fixture.window, Qt::Key_A);

        QVERIFY(fixture.panelVisible());
        QCOMPARE(fixture.find(QStringLiteral("field"))->property("text").toString(), QStringLiteral("a"));
    }

    // The click that reveals the panel is swallowed, so a control the user could not see is not
    // triggered. The second click, on the visible panel, counts as usual.
    void revealingClickDoesNotReachTheControl()
    {
        WrapperFixture fixture;
        QVERIFY(fixture.controller);
        QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
        QQuickItem *button = fixture.find(QStringLiteral("button"));
        QVERIFY(fixture.hideThePanel());

        QTest::mouseClick(&fixture.window, Qt::LeftButton, Qt::NoModifier, fixture.centreOf(QStringLiteral("button")));
        QTRY_VERIFY(fixture.panelVisible());
        QCOMPARE(button->property("clicks").toInt(), 0);

        // The position is worked out again, and the count must go from 0 to exactly 1: the first
        // click is not delivered late.
        QTest::mouseClick(&fixture.window, Qt::LeftButton, Qt::NoModifier, fixture.centreOf(QStringLiteral("button")));
        QCOMPARE(button->property("clicks").toInt(), 1);
    }

    void leavingTheModeShowsThePanelAtOnce()
    {
        WrapperFixture fixture;
        QVERIFY(fixture.controller);
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
        QQuickItem *panel = fixture.find(QStringLiteral("backgroundModePanel"));
        QVERIFY(fixture.hideThePanel());
        // In the mode the panel keeps its own size inside the 900 x 900 window; after the mode it
        // must fill the wrapper.
        QCOMPARE(panel->size(), QSizeF(450, 800));
        // The panel's glow around it.
        QVERIFY2(misfitShadows(fixture.wrapper.get()).isEmpty(), qPrintable(misfitShadows(fixture.wrapper.get()).join(u'\n')));
        QTRY_COMPARE(fixture.panelOpacity(), 0.0);

        fixture.mode.disableBackgroundMode();

        QVERIFY(fixture.panelVisible());
        // Compared without polling: leaving the mode must set the full opacity in one go, not fade
        // it in.
        QCOMPARE(fixture.panelOpacity(), 1.0);
        QCOMPARE(panel->size(), fixture.wrapper->size());
        // Two full delays pass, so a hide timer left over from the mode would show itself here.
        fixture.idle();
        fixture.idle();
        QVERIFY(fixture.panelVisible());
    }

    // Walks through the states in turn: playing outside the mode (not active), in the mode under a
    // visible panel (active but transparent and still), behind a hidden panel (opaque and moving),
    // and stopped (not active).
    void indicatorOnlyWhilePlayingBehindAHiddenPanel()
    {
        WrapperFixture fixture;
        QVERIFY(fixture.controller);
        auto *indicator = fixture.find(QStringLiteral("playingIndicator"));
        PlaybackNotifier &playback = fixture.container.playbackProvider();
        fixture.platform.audioPlayer->setPlayingFromOutside(true);
        QVERIFY(playback.isPlaying());
        QVERIFY(!indicator->property("active").toBool());
        // The item is fetched anew at each call and may be null, which counts as not animating.
        const auto animating = [indicator] {
            auto *item = indicator->property("item").value<QQuickItem *>();
            return item && item->property("animating").toBool();
        };

        // Under the panel it is there, unseen, and its bars stand still.
        fixture.mode.enableBackgroundMode();
        QVERIFY(fixture.panelVisible());
        QVERIFY(indicator->property("active").toBool());
        QCOMPARE(indicator->opacity(), 0.0);
        QVERIFY(!animating());

        fixture.idle();
        QVERIFY(!fixture.panelVisible());
        QVERIFY(indicator->property("active").toBool());
        QTRY_COMPARE(indicator->opacity(), 1.0);
        QVERIFY(animating());

        fixture.platform.audioPlayer->setPlayingFromOutside(false);
        QVERIFY(!indicator->property("active").toBool());
    }

    // Over a video the bars move with the video's frames (each frame steps
    // them by the time since the last step, a step at most, and puts off
    // their own step), and only while they move at all: under the panel a
    // frame leaves them as they are.
    void indicatorStepsWithTheVideosFrames()
    {
        WrapperFixture fixture;
        QVERIFY(fixture.controller);
        auto *indicator = fixture.find(QStringLiteral("playingIndicator"));
        fixture.platform.audioPlayer->setPlayingFromOutside(true);
        fixture.mode.enableBackgroundMode();
        const auto bars = [indicator] { return indicator->property("item").value<QQuickItem *>(); };
        QVERIFY(bars());
        const auto elapsed = [&bars] { return bars()->property("_elapsed").toInt(); };
        // Milliseconds since the epoch are too large for an int, while a double holds them
        // exactly.
        const auto lastStep = [&bars] { return qint64(bars()->property("_lastStep").toDouble()); };
        // Nothing runs the event loop between a frame and the checks after
        // it: what changed, the frame changed.
        const auto frameShown = [&fixture] { return QMetaObject::invokeMethod(fixture.wrapper.get(), "videoFrameShown"); };

        // The panel is still visible here, so a frame must change neither the elapsed time nor the
        // time of the last step.
        const int still = elapsed();
        const qint64 stillStep = lastStep();
        QVERIFY(frameShown());
        QCOMPARE(elapsed(), still);
        QCOMPARE(lastStep(), stillStep);

        fixture.idle();
        QTRY_VERIFY(bars()->property("animating").toBool());
        const int before = elapsed();
        // Taken from the system clock, not the virtual one, because the bars stamp their steps
        // with real time.
        const qint64 called = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(frameShown());
        QVERIFY(lastStep() >= called);
        // Equality is allowed, since the frame may come within the same millisecond as the
        // previous step. The upper bound of 100 holds however long the bars went without a step.
        QVERIFY(elapsed() >= before);
        QVERIFY(elapsed() - before <= 100);
        QVERIFY(bars()->property("animating").toBool());
    }
};

QTEST_MAIN(TestDesktopWrapper)
#include "tst_desktop_wrapper.moc"
