#pragma once

#include "platform/preferences.h"

#include <QHash>

// Preferences kept in memory, for tests that read what was stored.
class MemoryPreferences : public Preferences {
public:
    QHash<QString, PreferenceValue> values;
    int flushes = 0;
    // Set: every flush fails, as a full disk or a read-only file would.
    bool failWrites = false;

    std::optional<PreferenceValue> value(const QString &key) const override
    {
        const auto it = values.constFind(key);
        return it == values.constEnd() ? std::nullopt : std::optional<PreferenceValue>(*it);
    }
    void setValue(const QString &key, const PreferenceValue &value) override { values.insert(key, value); }
    void remove(const QString &key) override { values.remove(key); }
    bool flush() override
    {
        ++flushes;
        return !failWrites;
    }
};
