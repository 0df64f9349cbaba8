#pragma once

#include "models/notification_settings.h"
#include "pages/app_container.h"
#include "providers/notification_state.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppNotifier;
class NotificationNotifier;

// The notification settings screen's logic: the server's six switches on a
// copy of the screen's own, saved together.
//
// The copy is taken from this visit's answer: the settings the state holds
// from an earlier visit may show while the screen's fetch runs, but the
// copy comes from the settings its fetch brings, unless the user has
// changed a switch first (the change makes the copy from what was shown).
// A save therefore never writes back values that an earlier visit read.
// Without a copy (nothing fetched, nothing changed) a save sends nothing.
//
// A switch under another is shown off and inactive while the one above is
// off (the type switches under "알림 수신", the night switch also under
// marketing), but keeps its own value, which is also what a save sends.
class NotificationSettingsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    // Each switch's shown value, and, by the same field, whether it can be
    // changed.
    Q_PROPERTY(NotificationSettings shown READ shownSwitches NOTIFY settingsChanged)
    Q_PROPERTY(NotificationSettings enabledRows READ enabledSwitches NOTIFY settingsChanged)
    // The spinner in place of the sections: loading with nothing to show
    // but the defaults.
    Q_PROPERTY(bool showSpinner READ showSpinner NOTIFY settingsChanged)
    // Loading or saving: the save button reads "저장 중..." and is disabled.
    Q_PROPERTY(bool busy READ busy NOTIFY settingsChanged)

public:
    enum class Field {
        NotificationEnabled,
        NoticeNotification,
        ContentNotification,
        SubscriptionNotification,
        MarketingNotification,
        NightNotificationEnabled,
    };
    Q_ENUM(Field)

    // For QML: everything comes from the container once it is set.
    explicit NotificationSettingsController(QObject *parent = nullptr);
    NotificationSettingsController(NotificationNotifier &notifications, AppNotifier &toast,
                                   QObject *parent = nullptr);
    ~NotificationSettingsController() override;

    static bool NotificationSettings::*memberOf(Field field);
    static bool fieldValue(const NotificationSettings &settings, Field field);
    static NotificationSettings withField(const NotificationSettings &settings, Field field, bool value);
    // Whether the row can be changed, and what its switch shows.
    static bool isEnabled(const NotificationSettings &settings, Field field);
    static bool shownValue(const NotificationSettings &settings, Field field);

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);

    // The copy, else the state's settings, else the defaults.
    NotificationSettings shownSettings() const;
    const std::optional<NotificationSettings> &localCopy() const { return _local; }
    NotificationSettings shownSwitches() const;
    NotificationSettings enabledSwitches() const;
    bool showSpinner() const;
    bool busy() const;

    // After the first frame: fetches the settings without waiting. Once per
    // screen.
    Q_INVOKABLE void open();
    // A switch by its field name; an inactive row changes nothing.
    Q_INVOKABLE void setSwitch(const QString &fieldName, bool value);
    void setSwitch(Field field, bool value);
    // The save button.
    Q_INVOKABLE void save();
    // The same, awaitable: the toast only while the screen exists.
    QCoro::Task<> handleSave();

Q_SIGNALS:
    void attached();
    void settingsChanged();

private:
    void _attach(NotificationNotifier &notifications, AppNotifier &toast);
    QCoro::Task<> _fetch();

    QPointer<AppContainer> _container;
    QPointer<NotificationNotifier> _notifications;
    QPointer<AppNotifier> _toast;
    std::optional<NotificationSettings> _local;
    bool _opened = false;
};
