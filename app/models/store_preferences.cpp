/*
 * Reads and writes the store's music preferences, filling gaps on reading from the defaults
 * declared in the struct.
 */
#include "models/store_preferences.h"

#include "utils/json_reader.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

StorePreferences StorePreferences::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"store preferences"_s);
    // Starts with the struct's defaults, which also serve as the fallbacks below, so changing one
    // there changes what an absent member reads as.
    StorePreferences preferences;
    preferences.lyricsPref = reader.textOr(u"lyrics_pref"_s, preferences.lyricsPref);
    // Only an absent or null list takes the default languages; an empty list from the server stays
    // empty.
    preferences.preferredLanguages =
        reader.optionalTextList(u"preferred_languages"_s).value_or(preferences.preferredLanguages);
    preferences.mood = reader.textOr(u"mood"_s, preferences.mood);
    preferences.preferredVocalType = reader.textOr(u"preferred_vocal_type"_s, QString());
    return preferences;
}

QJsonObject StorePreferences::toJson() const
{
    QJsonObject json{
        {u"lyrics_pref"_s, lyricsPref},
        {u"preferred_languages"_s, QJsonArray::fromStringList(preferredLanguages)},
        {u"mood"_s, mood},
    };
    if (!preferredVocalType.isEmpty())
        json.insert(u"preferred_vocal_type"_s, preferredVocalType);
    return json;
}
