/*
 * Builds the JSON bodies for creating and updating a store and its preferences. Optional texts go
 * through one helper that leaves out unset members.
 */
#include "models/store_requests.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

void insertSet(QJsonObject &json, const QString &key, const std::optional<QString> &value)
{
    // Tests presence only: a set but empty text would be sent, so typed input should pass through
    // trimmedOrNone first.
    if (value)
        json.insert(key, *value);
}

} // namespace

std::optional<QString> trimmedOrNone(const QString &text)
{
    const QString trimmed = text.trimmed();
    // " Cafe " gives "Cafe", and a text of spaces alone gives nothing.
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

QJsonObject CreateStoreRequest::toJson() const
{
    QJsonObject json{
        {u"store_name"_s, storeName},
        {u"business_type"_s, businessType},
        {u"is_unmanned"_s, isUnmanned},
    };
    insertSet(json, u"store_address"_s, storeAddress);
    insertSet(json, u"phone_number"_s, phoneNumber);
    insertSet(json, u"operating_hours"_s, operatingHours);
    return json;
}

QJsonObject UpdateStoreRequest::toJson() const
{
    // toJson is not virtual: called through a CreateStoreRequest reference, an update yields the
    // create body without the SNS address.
    QJsonObject json = CreateStoreRequest::toJson();
    insertSet(json, u"sns_url"_s, snsUrl);
    return json;
}

QJsonObject UpdatePreferencesRequest::toJson() const
{
    QJsonObject json{
        {u"lyrics_pref"_s, lyricsPref},
        {u"mood"_s, mood},
    };
    // A set but empty list is sent as [], unlike an unset one, which sends no key.
    if (preferredLanguages)
        json.insert(u"preferred_languages"_s, QJsonArray::fromStringList(*preferredLanguages));
    insertSet(json, u"preferred_vocal_type"_s, preferredVocalType);
    return json;
}
