/*
 * Groups the catalogue by category and changes the selection's three fields as one.
 */
#include "providers/tv_background_state.h"

QList<TvBackgroundState::CategoryGroup> TvBackgroundState::groupedByCategory() const
{
    QList<CategoryGroup> groups;
    for (const TvBackground &background : backgrounds) {
        // Entries with the categories A, empty, A give two groups: A with the first and third
        // entry, then 기타 with the second. An entry whose category is literally 기타 joins the empty
        // ones.
        const QString key = background.category.isEmpty() ? QStringLiteral("기타") : background.category;
        auto group = std::find_if(groups.begin(), groups.end(), [&](const CategoryGroup &g) { return g.first == key; });
        if (group == groups.end())
            groups.append({key, {background}});
        else
            group->second.append(background);
    }
    return groups;
}

void TvBackgroundState::select(const QString &id, const QString &url, const QString &mediaType)
{
    selectedBackgroundId = id;
    selectedBackgroundUrl = url;
    selectedMediaType = mediaType;
}

void TvBackgroundState::clearSelection()
{
    selectedBackgroundId.reset();
    selectedBackgroundUrl.reset();
    selectedMediaType = QStringLiteral("image");
}
