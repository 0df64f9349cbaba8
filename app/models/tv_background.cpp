/*
 * Reads one background from JSON: id, title and image address are required, a missing media type
 * counts as a still image, and a missing thumbnail stays unset so that a card falls back to the
 * image.
 */
#include "models/tv_background.h"

#include "utils/json_reader.h"

using namespace Qt::StringLiterals;

TvBackground TvBackground::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"background"_s);
    TvBackground background;
    background.backgroundId = reader.text(u"background_id"_s);
    background.title = reader.text(u"title"_s);
    background.imageUrl = reader.text(u"image_url"_s);
    background.thumbnailUrl = reader.optionalText(u"thumbnail_url"_s);
    background.mediaType = reader.textOr(u"media_type"_s, u"image"_s);
    background.category = reader.textOr(u"category"_s, QString());
    return background;
}
