/*
 * Connects the host to the Linux plug-ins: each one is built here as a unique_ptr and moved into
 * the registry under the interface given as the template argument. Most need nothing from outside,
 * but the alarm scheduler borrows the notifications plug-in and the window manager borrows the
 * host's window. GStreamer's start is a separate function, so that it can run before the registry
 * or a window exists.
 */
#include "plugins/linux_platform.h"

#include "build_config.h"
#include "platform/platform_registry.h"
#include "plugins/appcast_updater.h"
#include "plugins/desktop_url_opener.h"
#include "plugins/freedesktop_notifications.h"
#include "plugins/gst_audio_player.h"
#include "plugins/in_process_alarm_scheduler.h"
#include "plugins/linux_audio_session.h"
#include "plugins/linux_push_platform.h"
#include "plugins/mpris_media_session.h"
#include "plugins/network_manager_connectivity.h"
#include "plugins/qsettings_preferences.h"
#include "plugins/qt_multimedia_video_player.h"
#include "plugins/qt_screen_query.h"
#include "plugins/qtkeychain_store.h"
#include "plugins/quick_window_manager.h"
#include "plugins/screen_saver_wake_lock.h"

#include <QQuickWindow>

#include <gst/gst.h>

std::jthread initializeGStreamerEarly()
{
    // A std::jthread joins in its destructor, so a caller that drops the returned object waits
    // right here for gst_init() to end. The null arguments mean that no command-line options reach
    // GStreamer.
    return std::jthread([] { gst_init(nullptr, nullptr); });
}

void registerPlatformPlugins(PlatformRegistry &registry, QQuickWindow &window)
{
    // Construction only stores the session bus connection; the bus name is claimed in
    // initialize(), so a name already taken shows up there and not here.
    registry.add<MediaSession>(std::make_unique<MprisMediaSession>(), QStringLiteral("MprisMediaSession"));
    registry.add<AudioSession>(std::make_unique<LinuxAudioSession>(), QStringLiteral("LinuxAudioSession"));
    registry.add<Updater>(std::make_unique<AppcastUpdater>(), QStringLiteral("AppcastUpdater"));
    // The constructor already subscribes to bus signals and sends its first read, whose answer
    // needs a running event loop. Without a bus it publishes the fallback kinds at once, before a
    // listener can connect.
    registry.add<Connectivity>(std::make_unique<NetworkManagerConnectivity>(), QStringLiteral("NetworkManagerConnectivity"));
    registry.add<PushPlatform>(std::make_unique<LinuxPushPlatform>(), QStringLiteral("LinuxPushPlatform"));
    auto *notifications = registry.add<LocalNotifications>(std::make_unique<FreedesktopNotifications>(),
                                                           QStringLiteral("FreedesktopNotifications"));
    // After the notifications it shows: the registry lets later entries go first.
    registry.add<AlarmScheduler>(std::make_unique<InProcessAlarmScheduler>(notifications),
                                 QStringLiteral("InProcessAlarmScheduler"));
    registry.add<SecureKeyStore>(std::make_unique<QtKeychainStore>(), QStringLiteral("QtKeychainStore"));
    // LUMO_AUDIO_SINK must expand to a string literal, because QStringLiteral builds its data at
    // compile time.
    registry.add<AudioPlayer>(std::make_unique<GstAudioPlayer>(QStringLiteral(LUMO_AUDIO_SINK)),
                              QStringLiteral("GstAudioPlayer"));
    // The second video facility and the package information have nothing to
    // register on Linux: Qt Multimedia serves both videos and the version is
    // the application's own.
    registry.add<ScreenQuery>(std::make_unique<QtScreenQuery>(), QStringLiteral("QtScreenQuery"));
    registry.add<Preferences>(std::make_unique<QSettingsPreferences>(), QStringLiteral("QSettingsPreferences"));
    // The network-image cache keeps its own files; no database to register.
    registry.add<UrlOpener>(std::make_unique<DesktopUrlOpener>(), QStringLiteral("DesktopUrlOpener"));
    registry.add<VideoPlayer>(std::make_unique<QtMultimediaVideoPlayer>(), QStringLiteral("QtMultimediaVideoPlayer"));
    registry.add<WakeLock>(std::make_unique<ScreenSaverWakeLock>(), QStringLiteral("ScreenSaverWakeLock"));
    registry.add<WindowManager>(std::make_unique<QuickWindowManager>(&window), QStringLiteral("QuickWindowManager"));
}
