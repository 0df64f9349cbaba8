/*
 * Converts the user's store between the server's JSON and the record, leaving the nested
 * preferences to StorePreferences. Required texts are read strictly, and optional members stay
 * unset when absent, so writing the record leaves their keys out again.
 */
#include "models/store_response.h"

#include "utils/json_reader.h"

StoreResponse StoreResponse::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, QStringLiteral("store"));
    StoreResponse store;
    store.storeId = reader.text(QStringLiteral("store_id"));
    store.userId = reader.text(QStringLiteral("user_id"));
    store.storeName = reader.text(QStringLiteral("store_name"));
    store.businessType = reader.text(QStringLiteral("business_type"));
    store.businessTypeName = reader.optionalText(QStringLiteral("business_type_name"));
    // An absent flag reads as false, and toJson then writes it out, so the key can appear in the
    // output without having been in the input.
    store.isUnmanned = reader.booleanOr(QStringLiteral("is_unmanned"), false);
    store.areaSqm = reader.optionalInteger(QStringLiteral("area_sqm"));
    store.storeAddress = reader.optionalText(QStringLiteral("store_address"));
    store.phoneNumber = reader.optionalText(QStringLiteral("phone_number"));
    store.operatingHours = reader.optionalText(QStringLiteral("operating_hours"));
    store.snsUrl = reader.optionalText(QStringLiteral("sns_url"));
    // The check keeps "no preferences" apart from preferences with gaps: an absent object leaves
    // the member unset, while an empty one gives a record full of defaults.
    if (const auto preferences = reader.optionalObject(QStringLiteral("store_preferences")))
        store.storePreferences = StorePreferences::fromJson(*preferences);
    // Both times are kept as the server's text and are not parsed, so a text that is no valid date
    // is accepted here.
    store.createdAt = reader.optionalText(QStringLiteral("created_at"));
    store.updatedAt = reader.optionalText(QStringLiteral("updated_at"));
    return store;
}

QJsonObject StoreResponse::toJson() const
{
    QJsonObject json{
        {QStringLiteral("store_id"), storeId},
        {QStringLiteral("user_id"), userId},
        {QStringLiteral("store_name"), storeName},
        {QStringLiteral("business_type"), businessType},
        {QStringLiteral("is_unmanned"), isUnmanned},
    };
    // Captures json by reference, so each call adds to the object being built. An unset value adds
    // no key, not a null.
    const auto addText = [&json](const char *key, const std::optional<QString> &value) {
        if (value)
            json.insert(QLatin1String(key), *value);
    };
    addText("business_type_name", businessTypeName);
    // Tests presence, so an area of 0 is still written.
    if (areaSqm)
        json.insert(QStringLiteral("area_sqm"), *areaSqm);
    addText("store_address", storeAddress);
    addText("phone_number", phoneNumber);
    addText("operating_hours", operatingHours);
    addText("sns_url", snsUrl);
    if (storePreferences)
        json.insert(QStringLiteral("store_preferences"), storePreferences->toJson());
    addText("created_at", createdAt);
    addText("updated_at", updatedAt);
    return json;
}
