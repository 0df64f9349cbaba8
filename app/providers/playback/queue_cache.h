#pragma once

#include "models/song.h"

#include <QList>
#include <QString>

#include <optional>

class Preferences;

// The play queue kept in the preferences across restarts: the songs, the
// current index and the list's name, always written together.
//
// A write syncs the preferences file to disk, which can take tens of
// milliseconds: a song start keeps its queue (keep) and writes it once the
// song is on its way (writeKept), so that the write never holds up the
// song. Whatever is kept is written at the latest when the cache goes.
class QueueCache {
public:
    // Without preferences nothing is kept and nothing is found.
    explicit QueueCache(Preferences *preferences);
    ~QueueCache();
    QueueCache(const QueueCache &) = delete;
    QueueCache &operator=(const QueueCache &) = delete;

    struct Entry {
        QList<Song> songs;
        int songIndex = 0;
        std::optional<QString> listName;
    };

    // The cached queue with its index clamped into it; nothing when none (or
    // an empty one) is cached. Throws FormatError when what is stored does
    // not read as a queue.
    std::optional<Entry> load() const;
    // Writes now, in place of anything kept (which is older). A failure is
    // logged, never thrown.
    void save(const QList<Song> &songs, int songIndex, const std::optional<QString> &listName);
    // Keeps the queue for writeKept(), in place of anything kept before.
    void keep(const QList<Song> &songs, int songIndex, const std::optional<QString> &listName);
    // Writes the queue kept, if any.
    void writeKept();
    // Forgets the stored queue and anything kept (the account signed out).
    void clear();

    static inline const QString playlistKey = QStringLiteral("playback_playlist");
    static inline const QString songIndexKey = QStringLiteral("playback_song_index");
    static inline const QString lumolistNameKey = QStringLiteral("playback_lumolist_name");

private:
    Preferences *const _preferences;
    std::optional<Entry> _kept;
};
