// lumomusic_app: the host program. It owns the process and the window,
// registers the platform plug-ins and hands both to the library.
#include "build_config.h"
#include "main/lumo_application.h"
#include "platform/platform_registry.h"
#include "plugins/linux_platform.h"
#include "plugins/main_window.h"

#include <QGuiApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    const std::jthread gstreamer = initializeGStreamerEarly();
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("dalwen"));
    QGuiApplication::setApplicationName(QStringLiteral("lumomusic"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("루모뮤직"));
    QGuiApplication::setApplicationVersion(QStringLiteral(LUMO_APP_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.dalwen.lumomusic"));
    QIcon icon;
    for (const int size : {48, 64, 128, 256, 512})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    QGuiApplication::setWindowIcon(icon);
    // Closing the window ends the program, also while music plays.
    QGuiApplication::setQuitOnLastWindowClosed(true);

    MainWindow window;
    PlatformRegistry platform;
    registerPlatformPlugins(platform, window);
    return LumoApplication::run(app, window, platform);
}
