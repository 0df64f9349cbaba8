#pragma once

#include <QString>
#include <QStringList>

#include <optional>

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

    // The values copyWith may change; an absent one keeps the field.
    // notifyEvents is missing on purpose.
    struct Changes {
        std::optional<bool> autoPlay = std::nullopt;
        std::optional<bool> wifiOnly = std::nullopt;
        std::optional<bool> notificationsEnabled = std::nullopt;
        std::optional<bool> notifyNewSongs = std::nullopt;
        std::optional<bool> notifyUpdates = std::nullopt;
        std::optional<bool> backgroundPlay = std::nullopt;
        std::optional<bool> screenOffPlay = std::nullopt;
        std::optional<bool> scheduleEnabled = std::nullopt;
        std::optional<int> playStartTimeMinutes = std::nullopt;
        std::optional<int> playEndTimeMinutes = std::nullopt;
        std::optional<bool> continuousPlay = std::nullopt;
    };

    // state.copyWith({.wifiOnly = true})
    AppSettingsState copyWith(const Changes &changes) const;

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
