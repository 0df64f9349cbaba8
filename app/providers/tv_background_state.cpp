#include "providers/tv_background_state.h"

QList<TvBackgroundState::CategoryGroup> TvBackgroundState::groupedByCategory() const
{
    QList<CategoryGroup> groups;
    for (const TvBackground &background : backgrounds) {
        const QString key = background.category.isEmpty() ? QStringLiteral("기타") : background.category;
        auto group = std::find_if(groups.begin(), groups.end(), [&](const CategoryGroup &g) { return g.first == key; });
        if (group == groups.end())
            groups.append({key, {background}});
        else
            group->second.append(background);
    }
    return groups;
}

TvBackgroundState TvBackgroundState::copyWith(const Changes &changes) const
{
    TvBackgroundState next = *this;
    if (changes.backgrounds)
        next.backgrounds = *changes.backgrounds;
    if (changes.selectedBackgroundId)
        next.selectedBackgroundId = changes.selectedBackgroundId;
    if (changes.selectedBackgroundUrl)
        next.selectedBackgroundUrl = changes.selectedBackgroundUrl;
    if (changes.selectedMediaType)
        next.selectedMediaType = *changes.selectedMediaType;
    if (changes.isLoading)
        next.isLoading = *changes.isLoading;
    if (changes.errorMessage)
        next.errorMessage = changes.errorMessage;
    if (changes.clearSelection) {
        next.selectedBackgroundId.reset();
        next.selectedBackgroundUrl.reset();
        next.selectedMediaType = QStringLiteral("image");
    }
    if (changes.clearError)
        next.errorMessage.reset();
    return next;
}
