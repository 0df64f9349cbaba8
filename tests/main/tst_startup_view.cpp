#include "auth_fixture.h"
#include "dev_server.h"
#include "event_round_trip.h"
#include "fake_platform.h"
#include "log_capture.h"
#include "memory_preferences.h"
#include "qml_fixture.h"
#include "root_services_fixture.h"
#include "task_wait.h"

#include "config/app_router.h"
#include "main/bootstrap_app.h"
#include "main/lumo_application.h"
#include "main/root_container.h"
#include "providers/auth_notifier.h"
#include "providers/onboarding_notifier.h"
#include "providers/playback_notifier.h"
#include "services/auth/token_manager.h"
#include "utils/async.h"
#include "utils/log.h"

#include <QCoroSignal>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Holds the start-up's restores until opened.
class Gate : public QObject {
    Q_OBJECT
public:
    void open()
    {
        _open = true;
        Q_EMIT opened();
    }
    QCoro::Task<> passed()
    {
        if (!_open)
            co_await qCoro(this, &Gate::opened);
    }
Q_SIGNALS:
    void opened();

private:
    bool _open = false;
};

// The host's side of a start, against the loopback server: a shown
// 450x800 window and a platform with preferences in memory.
struct EntryHost {
    EntryHost()
    {
        window.resize(450, 800);
        window.show();
    }

    AppConfig config() const { return {started.server.baseUrl(), started.server.rootUrl(), started.server.rootUrl()}; }

    // Starts the entry and waits until its root view is drawn, with what the
    // start asked of the server come back.
    bool startToTheRootView(LumoApplication &entry)
    {
        fireAndLog(lcStartup, entry.main(), u"앱 시작 실패: "_s);
        if (!QTest::qWaitFor([&entry] { return entry.bootstrap() && entry.bootstrap()->ready(); }))
            return false;
        if (!QTest::qWaitFor([this] {
                return window.rootObject()
                       && QmlFixture::find(qobject_cast<QQuickItem *>(window.rootObject()), u"lumoMusicApp"_s);
            }))
            return false;
        for (int trip = 0; trip < 2; ++trip)
            started.roundTrip(entry.bootstrap()->container()->apiClientProvider());
        return frameDrawn(window);
    }

    StartedServer started;
    FakePlatform platform;
    MemoryPreferences *preferences =
        platform.registry.add<Preferences>(std::make_unique<MemoryPreferences>(), "MemoryPreferences");
    QQuickView window;
};

} // namespace

// The start-up view in a window, as the application shows it: the splash
// while the sequence runs, then the root view once, over the sequence's
// container.
class TestStartupView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareScreenTests(); }

    // Shown and drawn, or never drawn: the root view comes when the sequence
    // is done either way.
    void splashUntilReadyThenRootViewOnce_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("window shown") << true;
        QTest::newRow("no frame drawn") << false;
    }

    void splashUntilReadyThenRootViewOnce()
    {
        QFETCH(bool, shown);
        StartedServer started;
        DevServer &server = started.server;
        FakePlatform platform;
        platform.registry.add<Preferences>(std::make_unique<MemoryPreferences>(), "MemoryPreferences");
        Gate gate;
        auto restores = [&gate](RootContainer &container) {
            auto list = container.startupRestores();
            list.push_back({u"held: "_s, [&gate]() -> QCoro::Task<> { co_await gate.passed(); }});
            return list;
        };
        Timings timings;
        timings.restoreTimeout = 60s;
        timings.splashCompleteAfter = 10ms;
        RootServicesFixture root(*platform.keyStore);
        BootstrapApp bootstrap(platform.registry, AppConfig{server.baseUrl(), server.rootUrl(), server.rootUrl()},
                               timings, root.services(), restores);

        QQuickWindow window;
        window.resize(450, 800);
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/"_s);
        QQmlComponent component(&engine, QUrl(u"qrc:/Lumo/main/BootstrapView.qml"_s));
        std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{u"bootstrap"_s, QVariant::fromValue(&bootstrap)}})));
        QVERIFY2(view, qPrintable(component.errorString()));
        view->setParentItem(window.contentItem());
        view->setSize(QSizeF(450, 800));
        if (shown) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        bootstrap.start();

        // The splash stays past its own completion.
        QQuickItem *splash = QmlFixture::find(view.get(), u"splashPage"_s);
        QVERIFY(splash);
        QPointer<QObject> completion = splash->findChild<QObject *>(u"splashCompletion"_s);
        QVERIFY(completion);
        QTRY_VERIFY(!completion || !completion->property("running").toBool());
        QVERIFY(queuedRoundTrip());
        QVERIFY(QmlFixture::find(view.get(), u"splashPage"_s));
        QVERIFY(!QmlFixture::find(view.get(), u"lumoMusicApp"_s));
        // The logo's glow.
        QVERIFY2(misfitShadows(splash).isEmpty(), qPrintable(misfitShadows(splash).join(u'\n')));

        gate.open();
        QTRY_VERIFY(bootstrap.ready());
        QTRY_VERIFY(QmlFixture::find(view.get(), u"lumoMusicApp"_s));
        QQuickItem *rootView = QmlFixture::find(view.get(), u"lumoMusicApp"_s);
        QCOMPARE(rootView->property("container").value<AppContainer *>(), bootstrap.container());
        QVERIFY(!QmlFixture::find(view.get(), u"splashPage"_s));

        // There is no way back, and the root view is made once: not after what
        // its start asked of the server either.
        for (int trip = 0; trip < 2; ++trip)
            started.roundTrip(bootstrap.container()->apiClientProvider());
        if (shown)
            QVERIFY(frameDrawn(window));
        QCOMPARE(QmlFixture::find(view.get(), u"lumoMusicApp"_s), rootView);
        QVERIFY(!QmlFixture::find(view.get(), u"splashPage"_s));
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.releaseResources();
        if (shown)
            QVERIFY(frameDrawn(window));
    }

    // A quit as the host has it: the entry goes first, its window after
    // it. Nothing is printed on the way, above all no view reading the
    // start-up object once it is gone.
    void quitPrintsNothing()
    {
        EntryHost host;
        LogCapture log;
        {
            LumoApplication entry(host.window, host.platform.registry, host.config());
            // What the start printed, once what it asked of the server has
            // come back and a frame is drawn.
            QVERIFY(host.startToTheRootView(entry));
            log.warnings.clear();
        }
        QCOMPARE(log.warnings, QStringList());
        QVERIFY(!host.window.rootObject());
    }

    // A keyring nobody unlocked, as after a desktop's automatic login: the
    // sign-in's keychain read answers only once someone types the keyring's
    // password. Meanwhile the start waits no longer than its bound and the
    // login screen shows; once the keychain answers, the device is signed
    // in, goes home and starts the music by itself.
    void lockedKeychainSignsInOnceItAnswers()
    {
        EntryHost host;
        host.preferences->values.insert(OnboardingNotifier::welcomeKey, true);
        MemoryKeyStore &keychain = *host.platform.keyStore;
        {
            TokenManager earlierRun(keychain);
            const auto [access, refresh] = host.started.server.demo().issueTokens(u"user-1234"_s);
            wait(earlierRun.saveTokens(access, refresh));
            wait(earlierRun.saveStoreId(u"store-1234"_s));
        }
        keychain.holdReads = true;
        Timings timings;
        timings.restoreTimeout = 100ms;
        timings.splashCompleteAfter = 10ms;
        timings.autoPlayDelay = 100ms;
        LogCapture log;
        LumoApplication entry(host.window, host.platform.registry, host.config(), timings);
        fireAndLog(lcStartup, entry.main(), u"앱 시작 실패: "_s);
        // (Nothing goes to the server meanwhile: a request waits for the
        // token store's read.)
        QTRY_VERIFY_WITH_TIMEOUT(entry.bootstrap() && entry.bootstrap()->ready(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(QmlFixture::find(qobject_cast<QQuickItem *>(host.window.rootObject()), u"loginPage"_s),
                                 10000);

        QVERIFY(log.contains(u"앱 초기화 타임아웃 (5초 초과, 무시하고 진행)"_s));
        QVERIFY(keychain.heldReads() > 0);
        RootContainer &container = *entry.bootstrap()->container();
        QCOMPARE(container.routerProvider().location(), u"/login"_s);
        QVERIFY(QmlFixture::find(qobject_cast<QQuickItem *>(host.window.rootObject()), u"loginPage"_s)->isVisible());
        QVERIFY(frameDrawn(host.window));
        QVERIFY(!container.authProvider().isAuthenticated());

        keychain.releaseReads();
        QTRY_VERIFY(container.authProvider().isAuthenticated());
        QTRY_COMPARE(container.routerProvider().location(), u"/home"_s);
        QTRY_VERIFY_WITH_TIMEOUT(container.playbackProvider().isPlaying(), 10000);
        QVERIFY(host.platform.audioPlayer->playing());
        QCOMPARE(keychain.heldReads(), 0);
    }

    // The views' shadows and glows are pictures and their rounded pictures
    // one shader baked at build time: neither the start up to the root view
    // nor any other view imports a module that makes its shaders while the
    // program runs (Qt5Compat's graphical effects, which load Qt's shader
    // tools) or Qt Quick Shapes, which would cost the start their loading
    // and every frame their layers.
    void noViewLoadsARunTimeShaderModule()
    {
        EntryHost host;
        LumoApplication entry(host.window, host.platform.registry, host.config());
        QVERIFY(host.startToTheRootView(entry));

        // Every view of the module, compiled: its imports are loaded.
        QStringList failed;
        int views = 0;
        QDirIterator it(u":/Lumo"_s, {u"*.qml"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QQmlComponent component(host.window.engine(), QUrl(u"qrc"_s + path));
            ++views;
            if (component.isError())
                failed << path + u": "_s + component.errorString();
        }
        QVERIFY(views > 50);
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(u'\n')));

        QFile maps(u"/proc/self/maps"_s);
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QString mapped = QString::fromUtf8(maps.readAll());
        QVERIFY(mapped.contains(u"qtquickcontrols2plugin"_s));
        for (const QString &library : {u"libQt6ShaderTools"_s, u"Qt5Compat"_s, u"qtgraphicaleffects"_s,
                                       u"libQt6QuickShapes"_s, u"qmlshapesplugin"_s})
            QVERIFY2(!mapped.contains(library), qPrintable(library));
    }
};

QTEST_MAIN(TestStartupView)
#include "tst_startup_view.moc"
