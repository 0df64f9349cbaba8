#pragma once

#include "models/album_detail.h"
#include "models/album_list_item.h"

#include <QList>
#include <QString>

#include <optional>

// The user's albums. Immutable once published: the notifier copies it,
// changes fields and publishes the copy.
struct AlbumState {
    // As last fetched, and edited since (song counts change locally).
    QList<AlbumListItem> albums;
    // The detail fetched last, by the detail screen or by an add or a remove.
    std::optional<AlbumDetail> selectedAlbum;
    // A list, detail, create, rename or delete request runs (the last write wins).
    bool isLoading = false;
    // The text of the last failure.
    std::optional<QString> errorMessage;

    bool operator==(const AlbumState &) const = default;
};
