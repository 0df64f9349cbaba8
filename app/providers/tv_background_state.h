#pragma once

#include "models/tv_background.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The background catalogue and the one selected background. Immutable: the
// notifier copies it, changes fields and publishes the copy.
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

    struct Changes {
        // Absent means keep.
        std::optional<QList<TvBackground>> backgrounds{};
        std::optional<QString> selectedBackgroundId{};
        std::optional<QString> selectedBackgroundUrl{};
        std::optional<QString> selectedMediaType{};
        std::optional<bool> isLoading{};
        std::optional<QString> errorMessage{};
        // No id and no address, media type "image", whatever is passed beside it.
        bool clearSelection = false;
        bool clearError = false; // empties errorMessage, whatever is passed for it
    };
    TvBackgroundState copyWith(const Changes &changes) const;

    bool operator==(const TvBackgroundState &) const = default;
};
