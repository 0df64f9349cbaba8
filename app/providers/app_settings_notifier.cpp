#include "providers/app_settings_notifier.h"

void AppSettingsNotifier::setWifiOnly(bool value)
{
    AppSettingsState next = _state;
    next.wifiOnly = value;
    _replace(next);
}

void AppSettingsNotifier::setBackgroundPlay(bool value)
{
    AppSettingsState next = _state;
    next.backgroundPlay = value;
    _replace(next);
}

void AppSettingsNotifier::setScreenOffPlay(bool value)
{
    AppSettingsState next = _state;
    next.screenOffPlay = value;
    _replace(next);
}

void AppSettingsNotifier::_replace(AppSettingsState state)
{
    if (state == _state)
        return;
    _state = state;
    Q_EMIT stateChanged();
}
