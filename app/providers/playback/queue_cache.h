#pragma once

#include "models/song.h"

#include <QList>
#include <QString>

#include <optional>

class Preferences;

// The play queue kept in the preferences across restarts: the songs, the
// current index and the list's name, always written together.
class QueueCache {
public:
    // Without preferences nothing is kept and nothing is found.
    explicit QueueCache(Preferences *preferences);

    struct Entry {
        QList<Song> songs;
        int songIndex = 0;
        std::optional<QString> listName;
    };

    // The cached queue with its index clamped into it; nothing when none (or
    // an empty one) is cached. Throws FormatError when what is stored does
    // not read as a queue.
    std::optional<Entry> load() const;
    // A failure is logged, never thrown.
    void save(const QList<Song> &songs, int songIndex, const std::optional<QString> &listName);

    static inline const QString playlistKey = QStringLiteral("playback_playlist");
    static inline const QString songIndexKey = QStringLiteral("playback_song_index");
    static inline const QString lumolistNameKey = QStringLiteral("playback_lumolist_name");

private:
    Preferences *const _preferences;
};
