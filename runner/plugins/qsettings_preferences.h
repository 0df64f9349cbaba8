#pragma once

#include "platform/preferences.h"

#include <memory>

class QSettings;

// The preferences in a JSON file through QSettings: every value is stored
// with its type, so a flag stays a flag and a number a number across
// restarts. QSettings saves through a temporary file that replaces the old
// one, so a crash mid-write leaves the previous file whole.
class QSettingsPreferences : public Preferences {
public:
    // The user's file (~/.config/dalwen/lumomusic.json).
    QSettingsPreferences();
    // A file of the caller's choosing, for tests.
    explicit QSettingsPreferences(const QString &filePath);
    ~QSettingsPreferences() override;

    std::optional<PreferenceValue> value(const QString &key) const override;
    void setValue(const QString &key, const PreferenceValue &value) override;
    void remove(const QString &key) override;
    bool flush() override;

private:
    std::unique_ptr<QSettings> _settings;
};
