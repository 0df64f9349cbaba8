#include "models/tv_background.h"

TvBackground TvBackground::fromJson(const QJsonObject &json)
{
    // TODO(bglogic): the strict reader.
    TvBackground background;
    background.backgroundId = json.value(u"background_id").toString();
    background.title = json.value(u"title").toString();
    background.imageUrl = json.value(u"image_url").toString();
    return background;
}
