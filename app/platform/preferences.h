#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// The user's key-value preferences. Values keep their type: a read with the
// wrong type gives nothing, so a caller never mistakes a text for a flag.
using PreferenceValue = std::variant<bool, qint64, double, QString, QStringList>;

class Preferences {
public:
    virtual ~Preferences() = default;
    virtual std::optional<PreferenceValue> value(const QString &key) const = 0;
    virtual void setValue(const QString &key, const PreferenceValue &value) = 0;
    virtual void remove(const QString &key) = 0;
    // Writes pending changes to disk; an implementation writes atomically.
    // False when they could not be written.
    virtual bool flush() = 0;

    template <typename T>
    std::optional<T> get(const QString &key) const
    {
        const auto stored = value(key);
        if (!stored)
            return std::nullopt;
        if (const T *typed = std::get_if<T>(&*stored))
            return *typed;
        return std::nullopt;
    }
};
