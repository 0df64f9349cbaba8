#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <typeindex>

#include "platform/alarm_scheduler.h"
#include "platform/audio_player.h"
#include "platform/audio_session.h"
#include "platform/connectivity.h"
#include "platform/local_notifications.h"
#include "platform/media_session.h"
#include "platform/preferences.h"
#include "platform/push_messaging.h"
#include "platform/push_platform.h"
#include "platform/secure_key_store.h"
#include "platform/updater.h"
#include "platform/url_opener.h"
#include "platform/video_player.h"
#include "platform/wake_lock.h"
#include "platform/window_manager.h"

// The platform services the library reaches, one implementation per
// facility. The host fills it before it starts the library; tests fill it
// with fakes. The registry owns what is registered.
class PlatformRegistry {
public:
    PlatformRegistry();
    ~PlatformRegistry();
    PlatformRegistry(const PlatformRegistry &) = delete;
    PlatformRegistry &operator=(const PlatformRegistry &) = delete;

    // Registers an implementation of Facility under its key (the
    // implementation's class name). A second registration replaces the first.
    template <typename Facility, typename Impl>
    Impl *add(std::unique_ptr<Impl> impl, const QString &key)
    {
        Impl *raw = impl.get();
        Facility *facility = raw;
        std::shared_ptr<void> owned(std::move(impl));
        _entries[std::type_index(typeid(Facility))] = Entry{key, facility, std::move(owned)};
        _order.removeAll(key);
        _order.append(key);
        return raw;
    }

    template <typename Facility>
    Facility *get() const
    {
        const auto it = _entries.find(std::type_index(typeid(Facility)));
        if (it == _entries.end())
            return nullptr;
        // Stored as a Facility* (see add()), so the cast back is exact.
        return static_cast<Facility *>(it->second.facility);
    }

    // Names of the facilities the library needs that nobody registered.
    QStringList missing() const;

    MediaSession *mediaSession() const { return get<MediaSession>(); }
    AudioSession *audioSession() const { return get<AudioSession>(); }
    Updater *updater() const { return get<Updater>(); }
    Connectivity *connectivity() const { return get<Connectivity>(); }
    PushPlatform *pushPlatform() const { return get<PushPlatform>(); }
    LocalNotifications *localNotifications() const { return get<LocalNotifications>(); }
    SecureKeyStore *secureKeyStore() const { return get<SecureKeyStore>(); }
    AudioPlayer *audioPlayer() const { return get<AudioPlayer>(); }
    ScreenQuery *screenQuery() const { return get<ScreenQuery>(); }
    Preferences *preferences() const { return get<Preferences>(); }
    UrlOpener *urlOpener() const { return get<UrlOpener>(); }
    VideoPlayer *videoPlayer() const { return get<VideoPlayer>(); }
    WakeLock *wakeLock() const { return get<WakeLock>(); }
    WindowManager *windowManager() const { return get<WindowManager>(); }
    AlarmScheduler *alarmScheduler() const { return get<AlarmScheduler>(); }

private:
    struct Entry {
        QString key;
        void *facility;
        std::shared_ptr<void> owner;
    };
    std::map<std::type_index, Entry> _entries;
    QStringList _order;
};
