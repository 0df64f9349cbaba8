#include "screen_driver.h"

#include "config/app_router.h"
#include "main/bootstrap_app.h"
#include "main/root_container.h"
#include "providers/onboarding_notifier.h"
#include "providers/playback_notifier.h"
#include "providers/tv_background_notifier.h"
#include "services/window/background_mode_service.h"
#include "utils/async.h"
#include "utils/log.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The shell's tabs by the names the benchmark gives them.
int tabOf(const QString &screen)
{
    if (screen == u"player")
        return int(NavigatorKey::Player);
    if (screen == u"albums")
        return int(NavigatorKey::MyAlbums);
    if (screen == u"home")
        return int(NavigatorKey::Home);
    if (screen == u"menu")
        return int(NavigatorKey::Menu);
    return -1;
}

void reportShown(const QString &screen)
{
    const qint64 ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::printf("screen %s %lld\n", qPrintable(screen), qlonglong(ns));
    std::fflush(stdout);
}

QCoro::Task<> leaveWelcome(QPointer<AppContainer> container)
{
    co_await container->onboardingProvider().markWelcomeSeen();
    if (container)
        container->routerProvider().go(u"/login"_s);
}

// The catalogue's first video made the selection, as its picker's tap
// would, then background mode turned on over it.
QCoro::Task<> backgroundOverVideo(QPointer<AppContainer> container)
{
    TvBackgroundNotifier &backgrounds = container->tvBackgroundProvider();
    co_await backgrounds.fetchBackgrounds();
    if (!container)
        co_return;
    const QList<TvBackground> catalogue = container->tvBackgroundProvider().state().backgrounds;
    const auto video = std::find_if(catalogue.begin(), catalogue.end(), [](const TvBackground &entry) { return entry.isVideo(); });
    if (video == catalogue.end()) {
        std::fprintf(stderr, "lumo_bench_app: the background catalogue holds no video\n");
        co_return;
    }
    co_await container->tvBackgroundProvider().selectBackground(*video);
    if (container)
        container->backgroundModeProvider().toggle();
}

void open(AppContainer &container, const QString &screen)
{
    AppRouter &router = container.routerProvider();
    const int tab = tabOf(screen);
    if (tab >= 0) {
        // As the tab bar's tap: home opens on its first page, the player
        // never on its queue.
        if (tab == int(NavigatorKey::Home))
            router.popToFirst(homeNavigatorKey);
        router.goBranch(tab, tab == int(NavigatorKey::Player));
    } else if (screen == u"background") {
        try {
            container.backgroundModeProvider().toggle();
        } catch (...) {
            qCWarning(lcUi).noquote() << u"배경화면 모드 전환 실패: "_s + describeCurrentException();
        }
    } else if (screen == u"background-video") {
        fireAndLog(lcUi, backgroundOverVideo(&container), u"배경화면 모드 전환 실패: "_s);
    } else if (screen == u"login" && !container.onboardingProvider().hasSeenWelcome()) {
        // A first run shows the welcome first: left as its skip button
        // leaves it, the router then shows the sign-in page.
        fireAndLog(lcUi, leaveWelcome(&container), u"환영 화면 건너뛰기 실패: "_s);
    }
    // Shown once the next frames have had a turn to settle the change.
    QTimer::singleShot(500ms, &container, [screen] { reportShown(screen); });
}

} // namespace

bool isKnownScreen(const QString &screen)
{
    return tabOf(screen) >= 0 || screen == u"background" || screen == u"background-video" || screen == u"login";
}

void driveScreen(BootstrapApp &bootstrap, const ScreenRequest &request)
{
    AppContainer *container = bootstrap.container();
    if (!container)
        return;
    QPointer<AppContainer> guard(container);
    if (!request.play) {
        open(*container, request.screen);
        return;
    }
    PlaybackNotifier &playback = container->playbackProvider();
    // The shell goes to the player tab when the music starts: the screen is
    // opened after that, a moment after the first playing state.
    auto *opened = new QObject(container);
    QObject::connect(&playback, &PlaybackNotifier::playingChanged, opened, [guard, opened, screen = request.screen](bool playing) {
        if (!playing || !guard)
            return;
        opened->deleteLater();
        QTimer::singleShot(1s, guard, [guard, screen] {
            if (guard)
                open(*guard, screen);
        });
    });
    fireAndLog(lcUi, playback.startAutoPlay(), u"자동 재생 시작 실패: "_s);
}
