// lumo_bench_app: the application as its host starts it, against a server
// given on the command line, reporting its frames for the benchmarks that
// start it as a child; or a bare Qt Quick window to compare it with.
//
//   lumo_bench_app --server http://127.0.0.1:PORT [--frames]
//       the application (the host's window and Linux plug-ins); prints
//       "frame first NS" at the first frame, "frame root NS" at the first
//       frame of the root view, and with --frames "frames COUNT NS" every
//       second. NS: the steady clock (CLOCK_MONOTONIC, the same in every
//       process), in nanoseconds.
//   lumo_bench_app --server URL [--frames] [--play] [--screen NAME]
//       the application as above; once the root view is up it starts the
//       music (--play) and opens a screen (screen_driver.h).
//   lumo_bench_app --server URL [--frames] [--play] [--screen NAME] --redraw-hz F
//       as above, the window drawn again F times a second whether or not
//       anything changed: a screen's frame cost over many frames.
//   lumo_bench_app --server URL --sign-in CODE
//       signs in with the device code (the keychain keeps it), then exits.
//   lumo_bench_app --sign-out
//       forgets the stored sign-in and marks the welcome slides seen, so the
//       next start is the everyday signed-out one (the login screen), then
//       exits.
//   lumo_bench_app --bare [--redraw-hz F] [--frames]
//       a window of the application's size with one Korean text, redrawn F
//       times a second when given; prints "frame first NS" and "frame root
//       NS" at its first frame.
#include "build_config.h"
#include "screen_driver.h"
#include "main/lumo_application.h"
#include "platform/platform_registry.h"
#include "plugins/linux_platform.h"
#include "plugins/main_window.h"
#include "providers/onboarding_notifier.h"
#include "services/api/api_client.h"
#include "services/auth/auth_service.h"
#include "services/auth/token_manager.h"
#include "services/store/store_service.h"
#include "utils/async.h"
#include "utils/log.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void report(const char *what, qint64 value)
{
    std::printf("%s %lld\n", what, qlonglong(value));
    std::fflush(stdout);
}

// Prints the first frame, and every second the frames drawn so far.
void watchFrames(QQuickWindow &window, bool everySecond)
{
    static qint64 frames = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [] {
        if (frames++ == 0)
            report("frame first", steadyNs());
    }, Qt::DirectConnection);
    if (everySecond) {
        auto *tick = new QTimer(&window);
        QObject::connect(tick, &QTimer::timeout, &window, [] {
            std::printf("frames %lld %lld\n", qlonglong(frames), qlonglong(steadyNs()));
            std::fflush(stdout);
        });
        tick->start(1s);
    }
}

AppConfig configFor(const QUrl &server)
{
    QUrl api = server;
    api.setPath(u"/api/v1"_s);
    return AppConfig{api, server, server};
}

int signIn(QGuiApplication &app, const AppConfig &config, const QString &code)
{
    MainWindow window;
    PlatformRegistry platform;
    registerPlatformPlugins(platform, window);
    TokenManager tokens(*platform.secureKeyStore());
    ApiClient api(tokens, config.apiBaseUrl);
    AuthService auth(api, tokens, QString());
    int status = 1;
    auto task = [&]() -> QCoro::Task<> {
        try {
            const DeviceCodeLoginResult result = co_await auth.verifyDeviceCode(code);
            if (result.kind == DeviceCodeLoginResult::Kind::devicePlaying)
                co_await auth.deviceCodeLoginConfirm(*result.deviceCode);
            // As the application's sign-in leaves it: the store's id kept
            // beside the tokens, so that a start needs no store lookup.
            StoreService stores(api, tokens);
            co_await stores.getMyStore();
            status = 0;
        } catch (const std::exception &error) {
            std::fprintf(stderr, "lumo_bench_app: sign-in failed: %s\n", error.what());
        }
        app.quit();
    };
    fireAndLog(lcStartup, task(), u"sign-in: "_s);
    app.exec();
    return status;
}

int signOut(QGuiApplication &app)
{
    MainWindow window;
    PlatformRegistry platform;
    registerPlatformPlugins(platform, window);
    TokenManager tokens(*platform.secureKeyStore());
    int status = 1;
    auto task = [&]() -> QCoro::Task<> {
        try {
            co_await tokens.clearTokens();
            platform.preferences()->setValue(OnboardingNotifier::welcomeKey, true);
            status = platform.preferences()->flush() ? 0 : 1;
        } catch (const std::exception &error) {
            std::fprintf(stderr, "lumo_bench_app: sign-out failed: %s\n", error.what());
        }
        app.quit();
    };
    fireAndLog(lcStartup, task(), u"sign-out: "_s);
    app.exec();
    return status;
}

int runBare(QGuiApplication &app, double redrawHz, bool everySecond)
{
    QQuickView window;
    window.setResizeMode(QQuickView::SizeRootObjectToView);
    window.resize(450, 800);
    watchFrames(window, everySecond);
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [] {
        static bool first = true;
        if (std::exchange(first, false))
            report("frame root", steadyNs());
    });
    window.setInitialProperties({{u"redrawHz"_s, redrawHz}});
    window.setSource(QUrl(u"qrc:/bench/BareWindow.qml"_s));
    window.show();
    return app.exec();
}

int runApp(QGuiApplication &app, const AppConfig &config, bool everySecond, const ScreenRequest &screen, double redrawHz)
{
    MainWindow window;
    PlatformRegistry platform;
    registerPlatformPlugins(platform, window);
    watchFrames(window, everySecond);
    QTimer redraw;
    QObject::connect(&redraw, &QTimer::timeout, &window, [&window] { window.update(); });
    if (redrawHz > 0)
        redraw.start(std::chrono::milliseconds(qRound64(1000 / redrawHz)));
    LumoApplication entry(window, platform, config);
    // The root view replaces the splash when the start-up is done; its
    // first frame is the next one drawn after that.
    QMetaObject::Connection ready;
    auto connectReady = [&] {
        BootstrapApp *bootstrap = entry.bootstrap();
        if (!bootstrap)
            return false;
        auto onReady = [&] {
            QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [] {
                static bool first = true;
                if (std::exchange(first, false))
                    report("frame root", steadyNs());
            }, Qt::DirectConnection);
            if (!screen.screen.isEmpty() || screen.play)
                driveScreen(*entry.bootstrap(), screen);
        };
        // The start-up may be done before the first look: then the first
        // frame is the root view's.
        if (bootstrap->ready())
            onReady();
        else
            ready = QObject::connect(bootstrap, &BootstrapApp::readyChanged, &window, onReady);
        return true;
    };
    fireAndLog(lcStartup, entry.main(), u"앱 시작 실패: "_s);
    // main() makes the start-up sequence once the window is shown.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        if (connectReady())
            poll.stop();
    });
    if (!connectReady())
        poll.start(0);
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    // As the host starts; the bare window has no use for GStreamer.
    const bool bareWindow = std::find(argv, argv + argc, std::string_view("--bare")) != argv + argc;
    const std::jthread gstreamer = bareWindow ? std::jthread() : initializeGStreamerEarly();
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(u"dalwen"_s);
    QGuiApplication::setApplicationName(u"lumomusic"_s);
    QGuiApplication::setApplicationDisplayName(u"루모뮤직"_s);
    QGuiApplication::setApplicationVersion(QStringLiteral(LUMO_APP_VERSION));
    QGuiApplication::setQuitOnLastWindowClosed(true);

    QCommandLineParser parser;
    const QCommandLineOption server(u"server"_s, u"The server's root address."_s, u"URL"_s);
    const QCommandLineOption signInCode(u"sign-in"_s, u"Sign in with the device code, then exit."_s, u"CODE"_s);
    const QCommandLineOption signOutOption(u"sign-out"_s, u"Forget the sign-in, mark the welcome seen, then exit."_s);
    const QCommandLineOption bare(u"bare"_s, u"A bare window instead of the application."_s);
    const QCommandLineOption redraw(u"redraw-hz"_s, u"Redraws of the window per second."_s, u"F"_s, u"0"_s);
    const QCommandLineOption frames(u"frames"_s, u"Print the frames drawn every second."_s);
    const QCommandLineOption play(u"play"_s, u"Start the music once the root view is up."_s);
    const QCommandLineOption screenName(u"screen"_s, u"The screen to open once the root view is up."_s, u"NAME"_s);
    parser.addOptions({server, signInCode, signOutOption, bare, redraw, frames, play, screenName});
    parser.process(app);

    if (parser.isSet(signOutOption))
        return signOut(app);
    if (parser.isSet(bare))
        return runBare(app, parser.value(redraw).toDouble(), parser.isSet(frames));
    const QUrl serverUrl(parser.value(server));
    if (!serverUrl.isValid() || serverUrl.host() != u"127.0.0.1") {
        std::fprintf(stderr, "lumo_bench_app: --server http://127.0.0.1:PORT is required\n");
        return 2;
    }
    const AppConfig config = configFor(serverUrl);
    if (parser.isSet(signInCode))
        return signIn(app, config, parser.value(signInCode));
    const ScreenRequest screen{parser.value(screenName), parser.isSet(play)};
    if (!screen.screen.isEmpty() && !isKnownScreen(screen.screen)) {
        std::fprintf(stderr, "lumo_bench_app: unknown screen %s\n", qPrintable(screen.screen));
        return 2;
    }
    return runApp(app, config, parser.isSet(frames), screen, parser.value(redraw).toDouble());
}
