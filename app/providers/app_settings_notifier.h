#pragma once

#include <QObject>

// The application settings the root view reads. Stand-in: holds the
// defaults in memory and stores nothing; the settings feature replaces it
// with the full set of switches and their stored values.
struct AppSettingsState {
    bool wifiOnly = false;
    bool backgroundPlay = true;
    bool screenOffPlay = true;

    bool operator==(const AppSettingsState &) const = default;
};

class AppSettingsNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const AppSettingsState &state() const { return _state; }

    void setWifiOnly(bool value);
    void setBackgroundPlay(bool value);
    void setScreenOffPlay(bool value);

Q_SIGNALS:
    void stateChanged();

private:
    void _replace(AppSettingsState state);

    AppSettingsState _state;
};
