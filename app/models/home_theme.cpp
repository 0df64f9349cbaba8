/*
 * Parses the home themes, general and personalised, each with the curated lists nested in it. A
 * theme reads its own members and passes its array's key to readList(), which calls the entry
 * type's fromJson() on each element. Nothing here catches an exception, so one bad entry fails the
 * whole theme.
 */
#include "models/home_theme.h"

#include "utils/format_error.h"
#include "utils/json_reader.h"

using namespace Qt::StringLiterals;

namespace {

// Each member of the optional list, which must be an object, read in order.
template<typename Record>
QList<Record> readList(const JsonReader &reader, const QString &key, const QString &what)
{
    QList<Record> records;
    // An absent array gives an empty list and no error.
    for (const QJsonValue &value : reader.optionalArray(key).value_or(QJsonArray())) {
        // toObject() would turn a number or a text into an empty object, so the kind is tested
        // first. The message names the place, for example: home theme "lumolists" holds a member
        // that is not an object.
        if (!value.isObject())
            throw FormatError(what + u" \""_s + key + u"\" holds a member that is not an object"_s);
        records << Record::fromJson(value.toObject());
    }
    return records;
}

} // namespace

ThemeLumolistResponse ThemeLumolistResponse::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"theme lumolist"_s);
    ThemeLumolistResponse playlist;
    playlist.playlistId = reader.text(u"playlist_id"_s);
    playlist.playlistName = reader.text(u"playlist_name"_s);
    playlist.description = reader.optionalText(u"description"_s);
    playlist.coverImageUrl = reader.optionalText(u"cover_image_url"_s);
    playlist.songCount = reader.countOr(u"song_count"_s, 0);
    // These two are read for their kind only; the results are dropped, as the record has no fields
    // for them.
    reader.optionalArray(u"mood_tags"_s);
    reader.optionalCount(u"sort_order"_s);
    return playlist;
}

HomeThemeResponse HomeThemeResponse::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"home theme"_s);
    HomeThemeResponse theme;
    theme.themeId = reader.text(u"theme_id"_s);
    theme.themeName = reader.text(u"theme_name"_s);
    theme.lumolists = readList<ThemeLumolistResponse>(reader, u"lumolists"_s, u"home theme"_s);
    reader.optionalText(u"description"_s);
    reader.optionalCount(u"display_order"_s);
    return theme;
}

PersonalizedLumolistResponse PersonalizedLumolistResponse::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"personalized lumolist"_s);
    PersonalizedLumolistResponse playlist;
    playlist.playlistId = reader.text(u"playlist_id"_s);
    playlist.playlistName = reader.text(u"playlist_name"_s);
    playlist.coverImageUrl = reader.optionalText(u"cover_image_url"_s);
    playlist.songCount = reader.countOr(u"song_count"_s, 0);
    reader.optionalText(u"description"_s);
    reader.optionalArray(u"mood_tags"_s);
    // The number is checked but not used for sorting: the entries keep the order of the array.
    reader.optionalNumber(u"similarity"_s);
    return playlist;
}

PersonalizedThemeResponse PersonalizedThemeResponse::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, u"personalized theme"_s);
    PersonalizedThemeResponse theme;
    // The name has a fallback here, unlike the theme_name of HomeThemeResponse, so an empty object
    // still parses to a theme with this name and no lists.
    theme.themeName = reader.textOr(u"theme_name"_s, u"추천"_s);
    theme.lumolists = readList<PersonalizedLumolistResponse>(reader, u"lumolists"_s, u"personalized theme"_s);
    return theme;
}
