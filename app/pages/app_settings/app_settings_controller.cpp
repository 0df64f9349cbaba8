/*
 * Connects the settings screen's rows to the settings notifier and the window's background mode.
 * Values are read from the notifier on each call, and a setter only passes the new value on; the
 * notifier's change signal then makes the bindings read again. The time rows take a longer way: a
 * picker dialog is opened, awaited, and its answer checked before it reaches the notifier. Before
 * the providers are attached, reads give default values and setters do nothing.
 */
#include "pages/app_settings/app_settings_controller.h"

#include "config/app_router.h"
#include "providers/app_notifier.h"
#include "providers/app_settings_notifier.h"
#include "pages/switch_background_mode.h"
#include "services/window/background_mode_service.h"
#include "utils/async.h"
#include "utils/log.h"
#include "overlay/overlay_controller.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QUrl timePickerView(u"qrc:/Lumo/widgets/TimePickerDialog.qml"_s);

} // namespace

AppSettingsController::AppSettingsController(QObject *parent)
    : QObject(parent)
{
}

AppSettingsController::AppSettingsController(AppSettingsNotifier &settings, BackgroundModeService &mode,
                                             AppNotifier &toast, OverlayController &overlay, AppRouter *router,
                                             QObject *parent)
    : AppSettingsController(parent)
{
    _attach(settings, mode, toast, overlay, router);
}

AppSettingsController::~AppSettingsController() = default;

void AppSettingsController::setContainer(AppContainer *container)
{
    // A null container or a second one is ignored, which also keeps _attach from connecting the
    // same signals twice through this path.
    if (!container || _container)
        return;
    _container = container;
    _attach(container->appSettingsProvider(), container->backgroundModeProvider(), container->appProvider(),
            container->overlayProvider(), &container->routerProvider());
}

void AppSettingsController::_attach(AppSettingsNotifier &settings, BackgroundModeService &mode, AppNotifier &toast,
                                    OverlayController &overlay, AppRouter *router)
{
    _settings = &settings;
    _mode = &mode;
    _toast = &toast;
    _overlay = &overlay;
    _router = router;
    connect(&settings, &AppSettingsNotifier::stateChanged, this, &AppSettingsController::settingsChanged);
    connect(&mode, &BackgroundModeService::changed, this, &AppSettingsController::backgroundModeChanged);
    // The pointers are stored before the signals go out, because bindings read the getters again
    // as soon as they are told. The two change signals are needed here: bindings evaluated before
    // this point hold default values and would otherwise keep them until the next change.
    Q_EMIT attached();
    Q_EMIT settingsChanged();
    Q_EMIT backgroundModeChanged();
}

QString AppSettingsController::formatMinutes(int minutes)
{
    // Each part is padded with zeros to two digits in base 10: 545 minutes gives 545 / 60 = 9 and
    // 545 % 60 = 5, so "09:05".
    return u"%1:%2"_s.arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString AppSettingsController::endTimeText(int startMinutes, int endMinutes)
{
    const QString end = formatMinutes(endMinutes);
    // Equal times count as the next day too. A start of 1320 (22:00) with an end of 360 gives
    // "06:00 (익일)", while 540 with 1080 gives plain "18:00".
    return startMinutes >= endMinutes ? end + u" (익일)"_s : end;
}

AppSettingsState AppSettingsController::state() const
{
    return _settings ? _settings->state() : AppSettingsState{};
}

bool AppSettingsController::newSongsShown() const
{
    // One copy of the state serves both tests. The row shows off while notifications are off,
    // though notifyNewSongs itself is left as stored.
    const AppSettingsState current = state();
    return current.notificationsEnabled && current.notifyNewSongs;
}

bool AppSettingsController::updatesShown() const
{
    const AppSettingsState current = state();
    return current.notificationsEnabled && current.notifyUpdates;
}

QString AppSettingsController::endTimeText() const
{
    const AppSettingsState current = state();
    return endTimeText(current.playStartTimeMinutes, current.playEndTimeMinutes);
}

bool AppSettingsController::backgroundMode() const
{
    return _mode && _mode->isOn();
}

void AppSettingsController::setAutoPlay(bool value)
{
    if (_settings)
        _settings->setAutoPlay(value);
}

void AppSettingsController::setWifiOnly(bool value)
{
    if (_settings)
        _settings->setWifiOnly(value);
}

void AppSettingsController::setNotificationsEnabled(bool value)
{
    if (_settings)
        _settings->setNotificationsEnabled(value);
}

void AppSettingsController::setNotifyNewSongs(bool value)
{
    // Refusing the change here protects the stored choice: the row is shown off at that time, and
    // that shown value must not overwrite it.
    if (_settings && notificationsEnabled())
        _settings->setNotifyNewSongs(value);
}

void AppSettingsController::setNotifyUpdates(bool value)
{
    if (_settings && notificationsEnabled())
        _settings->setNotifyUpdates(value);
}

void AppSettingsController::setBackgroundPlay(bool value)
{
    if (_settings)
        _settings->setBackgroundPlay(value);
}

void AppSettingsController::setScreenOffPlay(bool value)
{
    if (_settings)
        _settings->setScreenOffPlay(value);
}

void AppSettingsController::setScheduleEnabled(bool value)
{
    if (_settings)
        _settings->setScheduleEnabled(value);
}

void AppSettingsController::setContinuousPlay(bool value)
{
    if (_settings && scheduleEnabled())
        _settings->setContinuousPlay(value);
}

void AppSettingsController::pickStart()
{
    if (!_settings || !scheduleEnabled())
        return;
    // The setter travels as a member pointer, so both time rows share one coroutine and differ
    // only in the start value and in the setter called.
    fireAndLog(lcSettings, _pickTime(state().playStartTimeMinutes, &AppSettingsNotifier::setPlayStartTime),
               u"[AppSettings] 시간 선택 실패 (무시): "_s);
}

void AppSettingsController::pickEnd()
{
    // endRowEnabled covers continuous play alone, so the schedule has to be tested here as well.
    if (!_settings || !scheduleEnabled() || continuousPlay())
        return;
    fireAndLog(lcSettings, _pickTime(state().playEndTimeMinutes, &AppSettingsNotifier::setPlayEndTime),
               u"[AppSettings] 시간 선택 실패 (무시): "_s);
}

QCoro::Task<> AppSettingsController::_pickTime(int minutes, void (AppSettingsNotifier::*setter)(int))
{
    if (!_overlay)
        co_return;
    QPointer self(this);
    // The picker takes hours and minutes apart: 545 opens it at 9 and 5. The answer comes back as
    // one number of minutes after midnight.
    const QVariantMap properties{{u"hours"_s, minutes / 60}, {u"minutes"_s, minutes % 60}};
    OverlayRequest *picker = _pickers.keep(_overlay->openDialog(timePickerView, properties));

    const QVariant picked = co_await picker->untilClosed();
    // The order matters: _settings is a member, so it may be read only once self is known to be
    // alive. An invalid variant means the picker closed without a time.
    if (!self || !_settings || !picked.isValid())
        co_return;
    bool isNumber = false;
    const int value = picked.toInt(&isNumber);
    // toInt gives 0 for something that is not a number, which would pass as midnight, hence the
    // separate flag. Accepted values run from 0 to 1439; 1440 is refused. QPointer has no ->*
    // operator, so the raw pointer is taken for the call.
    if (isNumber && value >= 0 && value < 24 * 60)
        (_settings.data()->*setter)(value);
}

void AppSettingsController::toggleBackgroundMode()
{
    // No value is passed on: the switch shows the result when the service reports its change,
    // through backgroundModeChanged.
    if (_mode)
        switchBackgroundMode(*_mode);
}

void AppSettingsController::resetToDefaults()
{
    if (!_settings)
        return;
    fireAndLog(lcSettings, _settings->resetToDefaults(), u"[AppSettings] 설정 초기화 실패 (무시): "_s);
    // The text is a narrow string constant with Korean characters, so it is decoded as UTF-8
    // explicitly.
    if (_toast)
        _toast->showToast(QString::fromUtf8(resetToast));
}

void AppSettingsController::openBackgroundSettings()
{
    if (_router)
        _router->push(QString::fromUtf8(backgroundSettingsLocation));
}
