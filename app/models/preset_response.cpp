/*
 * Converts a business-type preset between its snake_case JSON and the record. Three texts are
 * required, while the description and the moods may be absent.
 */
#include "models/preset_response.h"

#include "utils/json_reader.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

PresetResponse PresetResponse::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"preset"_s);
    PresetResponse preset;
    preset.presetId = reader.text(u"preset_id"_s);
    preset.businessType = reader.text(u"business_type"_s);
    preset.presetName = reader.text(u"preset_name"_s);
    preset.presetDescription = reader.optionalText(u"preset_description"_s);
    preset.defaultMoods = reader.optionalTextList(u"default_moods"_s).value_or(QStringList());
    return preset;
}

QJsonObject PresetResponse::toJson() const
{
    // The moods are written even when empty, as [], whereas an unset description leaves its key
    // out. Reading either form back gives the same record.
    QJsonObject json{
        {u"preset_id"_s, presetId},
        {u"business_type"_s, businessType},
        {u"preset_name"_s, presetName},
        {u"default_moods"_s, QJsonArray::fromStringList(defaultMoods)},
    };
    if (presetDescription)
        json.insert(u"preset_description"_s, *presetDescription);
    return json;
}
