#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The store's music preferences. The parser takes any text for the choices;
// the onboarding offers the known ones.
struct StorePreferences {
    QString lyricsPref = QStringLiteral("mixed");   // "vocal", "instrumental" or "mixed"
    QStringList preferredLanguages{QStringLiteral("ko"), QStringLiteral("en")}; // "ko", "en", "jp"
    QString mood = QStringLiteral("잔잔한");        // one Korean mood word
    QString preferredVocalType;                     // empty (no preference), "male", "female", "mixed"

    // Absent or null members take the defaults above; a member of another
    // kind, or a language that is not a text, throws FormatError.
    static StorePreferences fromJson(const QJsonObject &json);
    // preferred_vocal_type only when it is not empty.
    QJsonObject toJson() const;

    bool operator==(const StorePreferences &) const = default;
};
