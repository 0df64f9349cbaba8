/*
 * Parses one banner and decides whether its link leads to a curated list.
 */
#include "models/banner_response.h"

#include "utils/json_reader.h"

using namespace Qt::StringLiterals;

BannerResponse BannerResponse::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"banner"_s);
    reader.text(u"banner_id"_s);
    BannerResponse banner;
    banner.title = reader.text(u"title"_s);
    banner.subtitle = reader.optionalText(u"subtitle"_s);
    banner.badgeText = reader.optionalText(u"badge_text"_s);
    banner.imageUrl = reader.optionalText(u"image_url"_s);
    // Without a link type the banner counts as "none", so playlistTarget() gives nothing even when
    // a target was sent.
    banner.linkType = reader.textOr(u"link_type"_s, u"none"_s);
    banner.linkTarget = reader.optionalText(u"link_target"_s);
    return banner;
}

std::optional<QString> BannerResponse::playlistTarget() const
{
    // The order matters: !linkTarget comes before the dereference, which therefore never meets an
    // unset target.
    if (linkType != u"mood_playlist" || !linkTarget || linkTarget->isEmpty())
        return std::nullopt;
    return linkTarget;
}
