/*
 * Edits the notification settings on a local copy and sends them to the notifier as one set. What
 * the switches show is computed from the stored values on each read, so a switch held off by its
 * parent keeps its own value. open fetches and fills the copy, setSwitch changes or creates it,
 * and save sends it. Both coroutines hold guarded pointers, because the screen or the notifier may
 * go during an await.
 */
#include "pages/notification_settings/notification_settings_controller.h"

#include "providers/app_notifier.h"
#include "providers/notification_notifier.h"
#include "utils/async.h"
#include "utils/log.h"
#include "utils/with.h"

#include <QMetaEnum>

using namespace Qt::StringLiterals;

namespace {

using Field = NotificationSettingsController::Field;

// Drives the name lookup and both loops over the switches. A field left out here couldn't be set
// by name and would show its default in shownSwitches and enabledSwitches.
const QList<Field> allFields{Field::NotificationEnabled,      Field::NoticeNotification,
                             Field::ContentNotification,      Field::SubscriptionNotification,
                             Field::MarketingNotification,    Field::NightNotificationEnabled};

// The QML name of a field: its member's name.
QString fieldName(Field field)
{
    // Q_ENUM makes the member names readable at run time: Field::NoticeNotification becomes
    // "noticeNotification". The field has to be a declared one, since valueToKey gives null for
    // other numbers and the next step needs a first character.
    QString name = QString::fromLatin1(QMetaEnum::fromType<Field>().valueToKey(int(field)));
    name[0] = name[0].toLower();
    return name;
}

std::optional<Field> fieldNamed(const QString &name)
{
    for (Field field : allFields) {
        if (fieldName(field) == name)
            return field;
    }
    return std::nullopt;
}

} // namespace

NotificationSettingsController::NotificationSettingsController(QObject *parent)
    : QObject(parent)
{
}

NotificationSettingsController::NotificationSettingsController(NotificationNotifier &notifications,
                                                               AppNotifier &toast, QObject *parent)
    : NotificationSettingsController(parent)
{
    _attach(notifications, toast);
}

NotificationSettingsController::~NotificationSettingsController() = default;

void NotificationSettingsController::setContainer(AppContainer *container)
{
    if (!container || _container)
        return;
    _container = container;
    _attach(container->notificationProvider(), container->appProvider());
}

void NotificationSettingsController::_attach(NotificationNotifier &notifications, AppNotifier &toast)
{
    _notifications = &notifications;
    _toast = &toast;
    connect(&notifications, &NotificationNotifier::stateChanged, this,
            [this](const NotificationState &previous, const NotificationState &current) {
                // The notifier's state also carries the notification list, so changes that touch
                // neither the settings nor their loading flag are passed over.
                if (previous.settings != current.settings || previous.isSettingsLoading != current.isSettingsLoading)
                    Q_EMIT settingsChanged();
            });
    Q_EMIT attached();
    Q_EMIT settingsChanged();
}

// The single mapping from a field to its place in the struct. Reading, writing and the loops go
// through it, so they can't disagree on which flag a field means.
bool NotificationSettings::*NotificationSettingsController::memberOf(Field field)
{
    switch (field) {
    case Field::NotificationEnabled:
        return &NotificationSettings::notificationEnabled;
    case Field::NoticeNotification:
        return &NotificationSettings::noticeNotification;
    case Field::ContentNotification:
        return &NotificationSettings::contentNotification;
    case Field::SubscriptionNotification:
        return &NotificationSettings::subscriptionNotification;
    case Field::MarketingNotification:
        return &NotificationSettings::marketingNotification;
    case Field::NightNotificationEnabled:
        return &NotificationSettings::nightNotificationEnabled;
    }
    // Each enumerator returns above, so a new one needs its own case: reaching this point is
    // undefined behaviour.
    Q_UNREACHABLE();
}

bool NotificationSettingsController::fieldValue(const NotificationSettings &settings, Field field)
{
    return settings.*memberOf(field);
}

NotificationSettings NotificationSettingsController::withField(const NotificationSettings &settings, Field field,
                                                               bool value)
{
    return with(settings, [&](NotificationSettings &next) { next.*memberOf(field) = value; });
}

bool NotificationSettingsController::isEnabled(const NotificationSettings &settings, Field field)
{
    // The night switch needs both flags above it: with notifications on and marketing off it is
    // inactive, while the notice switch stays active. The main switch has nothing above it and can
    // always be changed.
    switch (field) {
    case Field::NotificationEnabled:
        return true;
    case Field::NightNotificationEnabled:
        return settings.notificationEnabled && settings.marketingNotification;
    default:
        return settings.notificationEnabled;
    }
}

bool NotificationSettingsController::shownValue(const NotificationSettings &settings, Field field)
{
    // Off whenever the row is inactive, even if the stored value is true.
    return isEnabled(settings, field) && fieldValue(settings, field);
}

NotificationSettings NotificationSettingsController::shownSettings() const
{
    if (_local)
        return *_local;
    if (_notifications && _notifications->state().settings)
        return *_notifications->state().settings;
    return NotificationSettings{};
}

NotificationSettings NotificationSettingsController::shownSwitches() const
{
    const NotificationSettings settings = shownSettings();
    NotificationSettings shown;
    // Here the struct carries what the switches display, not what is stored, so this result must
    // not become the copy or be saved.
    for (Field field : allFields)
        shown.*memberOf(field) = shownValue(settings, field);
    return shown;
}

NotificationSettings NotificationSettingsController::enabledSwitches() const
{
    const NotificationSettings settings = shownSettings();
    NotificationSettings enabled;
    // The same struct is used with another meaning: true in a field says that its row can be
    // changed.
    for (Field field : allFields)
        enabled.*memberOf(field) = isEnabled(settings, field);
    return enabled;
}

bool NotificationSettingsController::busy() const
{
    return _notifications && _notifications->state().isSettingsLoading;
}

// The state can be read without a null check of its own, because busy() is true only when the
// notifier exists.
bool NotificationSettingsController::showSpinner() const
{
    // An earlier visit's settings show while this visit's fetch runs.
    return busy() && !_local && !_notifications->state().settings;
}

void NotificationSettingsController::open()
{
    // A call before the providers are attached doesn't use up the single fetch, since _opened is
    // still false then.
    if (_opened || !_notifications)
        return;
    _opened = true;
    fireAndLog(lcSettings, _fetch(), u"[NotificationSettings] 알림 설정 조회 실패 (무시): "_s);
}

QCoro::Task<> NotificationSettingsController::_fetch()
{
    QPointer<NotificationNotifier> notifications = _notifications;
    QPointer self(this);
    co_await notifications->fetchSettings();
    // A copy that appeared during the await holds the user's change, so the fetched settings don't
    // replace it.
    if (!self || !notifications || _local)
        co_return;
    // This visit's answer; after a failure the state keeps what it held
    // before (an earlier visit's settings or none), which is not copied.
    const NotificationState &state = notifications->state();
    if (state.settings && !state.errorMessage) {
        _local = *state.settings;
        Q_EMIT settingsChanged();
    }
}

void NotificationSettingsController::setSwitch(const QString &name, bool value)
{
    // A name that matches no field is ignored.
    if (const std::optional<Field> field = fieldNamed(name))
        setSwitch(*field, value);
}

void NotificationSettingsController::setSwitch(Field field, bool value)
{
    // Starts from the stored values, not from shownSwitches. Turning the main switch off while
    // marketing is true leaves marketing true in the copy, so turning the main switch on again
    // brings it back.
    const NotificationSettings shown = shownSettings();
    if (!isEnabled(shown, field))
        return;
    _local = withField(shown, field, value);
    Q_EMIT settingsChanged();
}

void NotificationSettingsController::save()
{
    fireAndLog(lcSettings, handleSave(), u"[NotificationSettings] 알림 설정 저장 실패 (무시): "_s);
}

QCoro::Task<> NotificationSettingsController::handleSave()
{
    QPointer<NotificationNotifier> notifications = _notifications;
    if (!notifications || !_local)
        co_return;
    QPointer self(this);
    // A copy in the coroutine's own frame: switches changed while the save runs alter _local, not
    // the set being sent.
    const NotificationSettings settings = *_local;
    const bool saved = co_await notifications->updateSettings(settings);
    if (!self || !_toast)
        co_return;
    // The result decides only the message. The copy stays either way, so after a failure the
    // user's choices are still shown and can be saved again.
    _toast->showToast(saved ? u"알림 설정이 저장되었습니다"_s : u"설정 저장에 실패했습니다"_s);
}
