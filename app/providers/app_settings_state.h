#pragma once

#include <QString>
#include <QStringList>

class Preferences;

// The application's local settings. Every start and every reset begins from
// the values below; loadSettings replaces them with the stored ones.
struct AppSettingsState {
    bool autoPlay = true;
    bool wifiOnly = false;
    bool notificationsEnabled = true;
    bool notifyNewSongs = true;
    // Kept only so that the stored value survives; nothing sets or reads it.
    bool notifyEvents = true;
    bool notifyUpdates = false;
    bool backgroundPlay = true;
    bool screenOffPlay = true;
    bool scheduleEnabled = false;
    int playStartTimeMinutes = 540; // 09:00
    int playEndTimeMinutes = 1320;  // 22:00
    bool continuousPlay = false;

    // The stored settings; a missing key gives its default. A value of
    // another type than its key's (a text under a flag, a flag under a time)
    // throws FormatError: the caller keeps what it had.
    static AppSettingsState fromPreferences(const Preferences &preferences);

    static inline const QString keyPrefix = QStringLiteral("app_settings_");
    // keyPrefix + suffix.
    static QString key(const QString &suffix);
    // The twelve stored keys.
    static QStringList keys();

    bool operator==(const AppSettingsState &) const = default;
};
