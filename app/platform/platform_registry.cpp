/*
 * Takes the registry down in a fixed order and reports which needed facilities have no entry.
 * Teardown follows _order, the key list that add() keeps by time of registration, because _entries
 * is sorted by type and says nothing about time.
 */
#include "platform/platform_registry.h"


PlatformRegistry::PlatformRegistry() = default;

// Drop the services in reverse order of registration, so that one registered
// late (and perhaps using an earlier one) goes first.
PlatformRegistry::~PlatformRegistry()
{
    for (auto it = _order.crbegin(); it != _order.crend(); ++it) {
        for (auto entry = _entries.begin(); entry != _entries.end(); ++entry) {
            if (entry->second.key == *it) {
                // Erasing drops the registry's hold on the service and invalidates entry, so the
                // inner loop has to end at once.
                _entries.erase(entry);
                break;
            }
        }
    }
}

QStringList PlatformRegistry::missing() const
{
    QStringList names;
    // A pointer converts to false when null, which is what get() returns for an unregistered
    // facility.
    const auto check = [&](bool present, const char *name) {
        if (!present)
            names << QString::fromLatin1(name);
    };
    check(mediaSession(), "MediaSession");
    check(audioSession(), "AudioSession");
    check(updater(), "Updater");
    check(connectivity(), "Connectivity");
    check(pushPlatform(), "PushPlatform");
    check(localNotifications(), "LocalNotifications");
    check(secureKeyStore(), "SecureKeyStore");
    check(audioPlayer(), "AudioPlayer");
    check(screenQuery(), "ScreenQuery");
    check(preferences(), "Preferences");
    check(urlOpener(), "UrlOpener");
    check(videoPlayer(), "VideoPlayer");
    check(wakeLock(), "WakeLock");
    check(windowManager(), "WindowManager");
    check(alarmScheduler(), "AlarmScheduler");
    return names;
}
