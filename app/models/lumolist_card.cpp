/*
 * Builds the same card from three kinds of list record, so that a screen need not care which one
 * it holds.
 */
#include "models/lumolist_card.h"

#include "models/home_theme.h"
#include "utils/markup.h"

namespace {

// A theme's entry and a personalised one carry the same fields.
template<typename Entry>
LumolistCard fromEntry(const Entry &lumolist)
{
    // Only fields that both entry types have can be copied here, so the description stays empty
    // even for a theme's entry that carries one.
    LumolistCard card;
    card.id = lumolist.playlistId;
    card.title = lumolist.playlistName;
    card.coverUrl = lumolist.coverImageUrl.value_or(QString());
    card.songCount = int(lumolist.songCount);
    return card;
}

} // namespace

LumolistCard LumolistCard::fromTheme(const ThemeLumolistResponse &lumolist)
{
    return fromEntry(lumolist);
}

LumolistCard LumolistCard::fromPersonalized(const PersonalizedLumolistResponse &lumolist)
{
    return fromEntry(lumolist);
}

LumolistCard LumolistCard::fromPlaylist(const MoodPlaylist &playlist)
{
    LumolistCard card;
    card.id = playlist.id;
    card.title = playlist.title;
    card.description = withoutMarkup(playlist.description);
    card.emoji = playlist.emoji;
    card.coverUrl = playlist.coverUrl;
    // The record's 64-bit count is narrowed to the card's int. The playlist member is not filled
    // from the argument and stays default-constructed.
    card.songCount = int(playlist.songCount);
    return card;
}
