#pragma once

#include "models/tv_background.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The background catalogue and the one selected background. Immutable once
// published: the notifier copies it, changes fields and publishes the copy.
struct TvBackgroundState {
    QList<TvBackground> backgrounds; // in the server's order
    std::optional<QString> selectedBackgroundId;
    std::optional<QString> selectedBackgroundUrl;
    QString selectedMediaType = QStringLiteral("image");
    bool isLoading = false;               // a fetch runs while the list is empty
    std::optional<QString> errorMessage;  // why the last fetch failed while the list was empty

    bool isVideo() const { return selectedMediaType == u"video"; }
    bool hasSelection() const { return selectedBackgroundId.has_value() && selectedBackgroundUrl.has_value(); }

    using CategoryGroup = std::pair<QString, QList<TvBackground>>;
    // The catalogue by category, each category where its first entry stands
    // and the entries in catalogue order; the empty category is "기타".
    QList<CategoryGroup> groupedByCategory() const;

    // A selection's three fields go together: set together, and cleared to
    // no id, no address and the media type "image".
    void select(const QString &id, const QString &url, const QString &mediaType);
    void clearSelection();

    bool operator==(const TvBackgroundState &) const = default;
};
