#pragma once

#include "providers/app_settings_state.h"
#include "utils/with.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>

#include <deque>
#include <memory>

class ApiClient;
class NotificationApi;
class PlayScheduleService;
class Preferences;
class TokenManager;

// Owns the application settings: loads them from the preferences, stores
// each change, mirrors three switches to the server's notification settings
// while signed in, and keeps the play schedule's alarms in step.
//
// Setters change the state at once and never wait; their server sync and
// schedule update follow in the background.
class AppSettingsNotifier : public QObject {
    Q_OBJECT
public:
    // Starts the first load at once. Without preferences nothing is stored
    // and every load gives the defaults. Without a schedule service the
    // notifier makes its own.
    AppSettingsNotifier(ApiClient &api, TokenManager &tokens, Preferences *preferences,
                        std::shared_ptr<PlayScheduleService> schedule = nullptr, QObject *parent = nullptr);
    ~AppSettingsNotifier() override;

    const AppSettingsState &state() const { return _state; }

    // Throws FormatError for a stored value of the wrong type; the state
    // then keeps its previous values.
    QCoro::Task<> loadSettings();
    // loadSettings unless a load has already succeeded: the start-up's
    // restore, after the creation's own load (whose server pull is enough).
    QCoro::Task<> ensureLoaded();
    // Back to the defaults, locally only: the server keeps its switches.
    QCoro::Task<> resetToDefaults();

    void setAutoPlay(bool value);
    void setWifiOnly(bool value);
    void setNotificationsEnabled(bool value);
    void setNotifyNewSongs(bool value);
    void setNotifyUpdates(bool value);
    void setBackgroundPlay(bool value);
    void setScreenOffPlay(bool value);
    void setScheduleEnabled(bool value);
    void setPlayStartTime(int minutes);
    void setPlayEndTime(int minutes);
    void setContinuousPlay(bool value);

Q_SIGNALS:
    void stateChanged();
    // The schedule's alarms are no longer being changed (an update or a
    // reset's cancel has ended and no other is wanted).
    void scheduleSettled();

private:
    QCoro::Task<> _init();
    void _replace(const AppSettingsState &state);
    template<typename Edit>
    void _change(Edit &&edit)
    {
        _replace(with(_state, std::forward<Edit>(edit)));
    }
    void _saveBool(const QString &keySuffix, bool value);
    void _saveInt(const QString &keySuffix, int value);
    QCoro::Task<bool> _isLoggedIn();
    QCoro::Task<> _loadServerNotificationSettings();
    void _syncNotificationSettings(QJsonObject changes);
    QCoro::Task<> _sendQueuedSyncs();
    void _requestScheduleUpdate();
    QCoro::Task<> _runScheduleUpdates();
    void _settleSchedule();
    QCoro::Task<> _updateSchedule();

    std::unique_ptr<NotificationApi> _api;
    TokenManager &_tokens;
    Preferences *_store;
    // The handle loadSettings obtains from _store; empty until then.
    Preferences *_preferences = nullptr;
    bool _loaded = false;
    // Shared with the update under way, which may outlast the notifier.
    std::shared_ptr<PlayScheduleService> _schedule;
    AppSettingsState _state;

    // One PUT at a time, in the order of the changes: parallel requests could
    // land out of order and leave the server with the older value.
    std::deque<QJsonObject> _pendingSyncs;
    bool _syncing = false;
    // Schedule updates never overlap (their cancel and arm steps would
    // interleave); changes made during one run are covered by one more run.
    // A reset's cancel takes its turn among them.
    bool _scheduleRunning = false;
    bool _scheduleWanted = false;
};
