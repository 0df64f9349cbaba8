#include "main/lumo_application.h"

#include "platform/platform_registry.h"
#include "platform/window_manager.h"
#include "services/auth/token_manager.h"
#include "utils/async.h"
#include "utils/log.h"
#include "utils/platform_utils.h"
#include "widgets/image_cache_factory.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>

namespace {

WindowOptions startupWindowOptions()
{
    WindowOptions options;
    options.size = QSize(450, 800);
    options.minimumSize = options.size;
    options.maximumSize = options.size;
    options.center = true;
    options.transparentBackground = true;
    options.skipTaskbar = false;
    options.title = QStringLiteral("루모뮤직");
    return options;
}

} // namespace

LumoApplication::LumoApplication(QQuickView &window, PlatformRegistry &platform, AppConfig config, Timings timings,
                                 BootstrapApp::RestoreSource restores, QObject *parent)
    : QObject(parent)
    , _window(window)
    , _platform(platform)
    , _config(std::move(config))
    , _timings(timings)
    , _restores(std::move(restores))
{
    // The token store must exist before anything reads the sign-in. Its
    // keychain read starts now, while the window and the splash are built,
    // so that the sign-in's restore finds the record.
    if (auto *keyStore = _platform.secureKeyStore()) {
        _tokens = std::make_unique<TokenManager>(*keyStore);
        _tokens->preload();
    }
    // The names the system knows them by read the entry's own from here on.
    BackgroundModeService::install(_backgroundMode);
    PlatformUtils::installTV(&_tv);
    const QStringList missing = _platform.missing();
    if (!missing.isEmpty())
        qCWarning(lcStartup).noquote() << "[Startup] 등록되지 않은 플랫폼 서비스:" << missing.join(u", ");
}

// The host's window outlives this entry: its views let go of the start-up
// object (and, through it, of the container) before that goes with this
// object; else the start-up view's bindings read it as null on the way out.
// The container goes next, while what it was handed is still there.
LumoApplication::~LumoApplication()
{
    _window.setSource(QUrl());
    _bootstrap.reset();
    _keyboard.attach(nullptr);
    PlatformUtils::installTV(nullptr);
    BackgroundModeService::uninstall(_backgroundMode);
}

void LumoApplication::_initializeUiBinding()
{
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    if (QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/lucide.ttf")) < 0)
        qCWarning(lcStartup) << "[Startup] 아이콘 글꼴을 불러오지 못했습니다";
    _window.engine()->addImportPath(QStringLiteral("qrc:/"));
    // Covers and backgrounds come through the engine's network access; give
    // it a disk cache. The engine does not own the factory.
    _imageCache = std::make_unique<ImageCacheFactory>(ImageCacheFactory::defaultDirectory());
    _window.engine()->setNetworkAccessManagerFactory(_imageCache.get());
}

QCoro::Task<> LumoApplication::main()
{
    QPointer<LumoApplication> self(this);
    _initializeUiBinding();

    if (auto *windowManager = _platform.windowManager()) {
        co_await windowManager->ensureInitialized();
        if (!self)
            co_return;
        co_await windowManager->waitUntilReadyToShow(startupWindowOptions());
        if (!self)
            co_return;
        windowManager->setResizable(false);
        windowManager->show();
        windowManager->focus();
    }

    const bool tv = co_await PlatformUtils::detectTV();
    if (!self)
        co_return;
    _tv = tv;
    // The global key handlers see every key of the window from here on.
    _keyboard.attach(&_window);
    BackgroundModeService::instance().initialize(_platform.windowManager());

    _bootstrap = std::make_unique<BootstrapApp>(
        _platform, _config, _timings,
        RootServices{
            .tokens = _tokens.get(),
            .keyboard = _keyboard,
            .backgroundMode = _backgroundMode,
            .tv = PlatformUtils::isTV(),
        },
        _restores, this);
    _window.setInitialProperties({{QStringLiteral("bootstrap"), QVariant::fromValue(_bootstrap.get())}});
    _window.setSource(QUrl(QStringLiteral("qrc:/Lumo/main/BootstrapView.qml")));
    for (const auto &error : _window.errors())
        qCWarning(lcStartup).noquote() << error.toString();
    // A keychain read that finished while the window and the splash were
    // built hands over its answer first: the sign-in's restore then finds
    // the record at once, and when the whole start-up is done before the
    // window's first frame, that frame is the root view's.
    if (auto *keyStore = _platform.secureKeyStore())
        keyStore->deliverFinished();
    _bootstrap->start();
}

int LumoApplication::run(QGuiApplication &app, QQuickView &window, PlatformRegistry &platform)
{
    LumoApplication entry(window, platform);
    fireAndLog(lcStartup, entry.main(), QStringLiteral("앱 시작 실패: "));
    return app.exec();
}
