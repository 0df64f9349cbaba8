/*
 * Reads the settings from the preferences and lists their keys, both driven by two tables that
 * pair a key suffix with the member it fills. A new row therefore serves loading and resetting
 * alike. The setters in AppSettingsNotifier spell the suffixes themselves, and those must match
 * the rows here.
 */
#include "providers/app_settings_state.h"

#include "platform/preferences.h"
#include "utils/format_error.h"

#include <array>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

struct BoolField {
    const char *suffix;
    bool AppSettingsState::*member;
};

struct IntField {
    const char *suffix;
    int AppSettingsState::*member;
};

constexpr std::array boolFields = {
    BoolField{"auto_play", &AppSettingsState::autoPlay},
    BoolField{"wifi_only", &AppSettingsState::wifiOnly},
    BoolField{"notifications_enabled", &AppSettingsState::notificationsEnabled},
    BoolField{"notify_new_songs", &AppSettingsState::notifyNewSongs},
    BoolField{"notify_events", &AppSettingsState::notifyEvents},
    BoolField{"notify_updates", &AppSettingsState::notifyUpdates},
    BoolField{"background_play", &AppSettingsState::backgroundPlay},
    BoolField{"screen_off_play", &AppSettingsState::screenOffPlay},
    BoolField{"schedule_enabled", &AppSettingsState::scheduleEnabled},
    BoolField{"continuous_play", &AppSettingsState::continuousPlay},
};

constexpr std::array intFields = {
    IntField{"play_start_time_minutes", &AppSettingsState::playStartTimeMinutes},
    IntField{"play_end_time_minutes", &AppSettingsState::playEndTimeMinutes},
};

// Being noreturn, it lets the callers use the checked pointer right after the test.
[[noreturn]] void wrongType(const QString &key, const char *expected)
{
    throw FormatError(u"설정 값의 형식이 다릅니다: "_s + key + u" ("_s + QLatin1String(expected) + u")"_s);
}

} // namespace

AppSettingsState AppSettingsState::fromPreferences(const Preferences &preferences)
{
    // Starts from the defaults, so a missing key needs no work. If a later key throws, this
    // half-filled state is discarded with it.
    AppSettingsState state;
    for (const BoolField &field : boolFields) {
        const QString name = key(QLatin1String(field.suffix));
        const std::optional<PreferenceValue> stored = preferences.value(name);
        if (!stored)
            continue;
        // The stored type must match exactly, with no conversion: a number 1 under a flag throws.
        const bool *flag = std::get_if<bool>(&*stored);
        if (!flag)
            wrongType(name, "bool");
        state.*field.member = *flag;
    }
    for (const IntField &field : intFields) {
        const QString name = key(QLatin1String(field.suffix));
        const std::optional<PreferenceValue> stored = preferences.value(name);
        if (!stored)
            continue;
        const qint64 *number = std::get_if<qint64>(&*stored);
        // The range test comes before the narrowing below: with a 32-bit int, 2147483648 is
        // refused instead of turning into another number.
        if (!number || !std::in_range<int>(*number))
            wrongType(name, "int");
        state.*field.member = int(*number);
    }
    return state;
}

QString AppSettingsState::key(const QString &suffix)
{
    return keyPrefix + suffix;
}

// Includes notify_events, so a reset removes that stored value too.
QStringList AppSettingsState::keys()
{
    QStringList all;
    for (const BoolField &field : boolFields)
        all << key(QLatin1String(field.suffix));
    for (const IntField &field : intFields)
        all << key(QLatin1String(field.suffix));
    return all;
}
