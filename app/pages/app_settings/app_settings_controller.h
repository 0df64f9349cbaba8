#pragma once

#include "pages/app_container.h"
#include "providers/app_settings_state.h"
#include "overlay/screen_dialogs.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppNotifier;
class AppRouter;
class AppSettingsNotifier;
class BackgroundModeService;
class OverlayController;
class OverlayRequest;

// The application settings screen's logic. Every change goes straight to
// the settings notifier, which stores it; the screen holds nothing of its
// own beyond what it shows.
//
// Rows that depend on another are shown off and take no change while the
// one above is off, but keep their stored values: the two notification
// kinds under "푸시 알림", the schedule's three rows under "예약 재생", and
// the end time also under "계속 재생".
//
// The background-mode switch follows the window's mode, however it changed
// (F11, Escape, the main layout's button); only the user's toggle here asks
// the mode to change.
class AppSettingsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    Q_PROPERTY(bool autoPlay READ autoPlay NOTIFY settingsChanged)
    Q_PROPERTY(bool wifiOnly READ wifiOnly NOTIFY settingsChanged)
    Q_PROPERTY(bool notificationsEnabled READ notificationsEnabled NOTIFY settingsChanged)
    // The two notification kinds as their rows show them.
    Q_PROPERTY(bool newSongsShown READ newSongsShown NOTIFY settingsChanged)
    Q_PROPERTY(bool updatesShown READ updatesShown NOTIFY settingsChanged)
    Q_PROPERTY(bool dependentRowsEnabled READ notificationsEnabled NOTIFY settingsChanged)
    Q_PROPERTY(bool backgroundPlay READ backgroundPlay NOTIFY settingsChanged)
    Q_PROPERTY(bool screenOffPlay READ screenOffPlay NOTIFY settingsChanged)
    Q_PROPERTY(bool scheduleEnabled READ scheduleEnabled NOTIFY settingsChanged)
    // The block of the start, end and continuous rows.
    Q_PROPERTY(bool scheduleBlockEnabled READ scheduleEnabled NOTIFY settingsChanged)
    // The end row's own dimming, inside the block's.
    Q_PROPERTY(bool endRowEnabled READ endRowEnabled NOTIFY settingsChanged)
    Q_PROPERTY(bool continuousPlay READ continuousPlay NOTIFY settingsChanged)
    Q_PROPERTY(QString startTimeText READ startTimeText NOTIFY settingsChanged)
    Q_PROPERTY(QString endTimeText READ endTimeText NOTIFY settingsChanged)
    Q_PROPERTY(bool backgroundMode READ backgroundMode NOTIFY backgroundModeChanged)

public:
    static constexpr auto resetToast = "설정이 초기화되었습니다";
    static constexpr auto backgroundSettingsLocation = "/background-settings";

    // For QML: everything comes from the container once it is set.
    explicit AppSettingsController(QObject *parent = nullptr);
    AppSettingsController(AppSettingsNotifier &settings, BackgroundModeService &mode, AppNotifier &toast,
                          OverlayController &overlay, AppRouter *router, QObject *parent = nullptr);
    // The time pickers it opened close with it.
    ~AppSettingsController() override;

    // "09:00": hours and minutes of the minutes after midnight, two digits each.
    static QString formatMinutes(int minutes);
    // The end time, followed by " (익일)" when it falls on the next day (the
    // start is not before it).
    static QString endTimeText(int startMinutes, int endMinutes);

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);

    AppSettingsState state() const;
    bool autoPlay() const { return state().autoPlay; }
    bool wifiOnly() const { return state().wifiOnly; }
    bool notificationsEnabled() const { return state().notificationsEnabled; }
    bool newSongsShown() const;
    bool updatesShown() const;
    bool backgroundPlay() const { return state().backgroundPlay; }
    bool screenOffPlay() const { return state().screenOffPlay; }
    bool scheduleEnabled() const { return state().scheduleEnabled; }
    bool endRowEnabled() const { return !state().continuousPlay; }
    bool continuousPlay() const { return state().continuousPlay; }
    QString startTimeText() const { return formatMinutes(state().playStartTimeMinutes); }
    QString endTimeText() const;
    bool backgroundMode() const;

    Q_INVOKABLE void setAutoPlay(bool value);
    Q_INVOKABLE void setWifiOnly(bool value);
    Q_INVOKABLE void setNotificationsEnabled(bool value);
    // Ignored while push notifications are off.
    Q_INVOKABLE void setNotifyNewSongs(bool value);
    Q_INVOKABLE void setNotifyUpdates(bool value);
    Q_INVOKABLE void setBackgroundPlay(bool value);
    Q_INVOKABLE void setScreenOffPlay(bool value);
    Q_INVOKABLE void setScheduleEnabled(bool value);
    // Ignored while the schedule is off.
    Q_INVOKABLE void setContinuousPlay(bool value);
    // The time rows: open the time picker at the current value; a confirmed
    // time is set, a cancel changes nothing. Ignored while the row is
    // inactive (the schedule off; for the end also continuous play on).
    Q_INVOKABLE void pickStart();
    Q_INVOKABLE void pickEnd();
    // The user's toggle of the background-mode switch, whatever its new
    // value: switches the mode without waiting.
    Q_INVOKABLE void toggleBackgroundMode();
    // "기본값으로 초기화": the reset runs in the background, the toast shows at once.
    Q_INVOKABLE void resetToDefaults();
    Q_INVOKABLE void openBackgroundSettings();

Q_SIGNALS:
    void attached();
    void settingsChanged();
    void backgroundModeChanged();

private:
    void _attach(AppSettingsNotifier &settings, BackgroundModeService &mode, AppNotifier &toast,
                 OverlayController &overlay, AppRouter *router);
    QCoro::Task<> _pickTime(int minutes, void (AppSettingsNotifier::*setter)(int));

    QPointer<AppContainer> _container;
    QPointer<AppSettingsNotifier> _settings;
    QPointer<BackgroundModeService> _mode;
    QPointer<AppNotifier> _toast;
    QPointer<OverlayController> _overlay;
    QPointer<AppRouter> _router;
    // Closed unanswered with the screen, their waits resume after this
    // object is gone and set nothing.
    ScreenDialogs _pickers;
};
