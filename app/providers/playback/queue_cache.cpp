/*
 * Stores the play queue under three preference keys and reads it back with type checks. A queue
 * can be saved at once or kept in memory first; saving, clearing and writing the kept queue each
 * empty that memory, so an older queue cannot overwrite a newer one later. Reading throws on
 * malformed data, whereas writing and clearing log their failures and go on.
 */
#include "providers/playback/queue_cache.h"

#include "platform/preferences.h"
#include "utils/async.h"
#include "utils/format_error.h"
#include "utils/json_writer.h"
#include "utils/log.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

QueueCache::QueueCache(Preferences *preferences)
    : _preferences(preferences)
{
}

QueueCache::~QueueCache()
{
    // Runs in a destructor, so the preferences must still exist here; save() catches its own write
    // failures.
    writeKept();
}

std::optional<QueueCache::Entry> QueueCache::load() const
{
    if (!_preferences)
        return std::nullopt;
    const std::optional<QString> text = _preferences->get<QString>(playlistKey);
    // get() is empty both for a missing key and for a value of another type; value() tells the two
    // apart, so only the second throws.
    if (!text && _preferences->value(playlistKey))
        throw FormatError(u"the cached queue is not a text"_s);
    if (!text)
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray())
        throw FormatError(u"the cached queue is not a JSON list"_s);
    Entry entry;
    for (const QJsonValue &element : document.array()) {
        if (!element.isObject())
            throw FormatError(u"a cached song is not an object"_s);
        entry.songs.append(Song::fromJson(element.toObject()));
    }
    if (entry.songs.isEmpty())
        return std::nullopt;
    qint64 index = 0;
    if (_preferences->value(songIndexKey)) {
        const auto stored = _preferences->get<qint64>(songIndexKey);
        if (!stored)
            throw FormatError(u"the cached song index is not a number"_s);
        index = *stored;
    }
    if (_preferences->value(lumolistNameKey)) {
        entry.listName = _preferences->get<QString>(lumolistNameKey);
        if (!entry.listName)
            throw FormatError(u"the cached list name is not a text"_s);
    }
    // With five songs a stored index of 9 becomes 4 and -1 becomes 0. The upper bound cannot fall
    // below 0, as an empty list has returned above.
    entry.songIndex = int(std::clamp<qint64>(index, 0, entry.songs.size() - 1));
    return entry;
}

void QueueCache::keep(const QList<Song> &songs, int songIndex, const std::optional<QString> &listName)
{
    if (_preferences)
        _kept = Entry{songs, songIndex, listName};
}

void QueueCache::writeKept()
{
    if (!_kept)
        return;
    // Moved out into a local first: save() resets _kept, and references into it would dangle while
    // the songs are being written.
    const Entry kept = *std::exchange(_kept, std::nullopt);
    save(kept.songs, kept.songIndex, kept.listName);
}

void QueueCache::clear()
{
    _kept.reset();
    if (!_preferences)
        return;
    try {
        for (const QString &key : {playlistKey, songIndexKey, lumolistNameKey})
            _preferences->remove(key);
        _preferences->flush();
    } catch (...) {
        qCWarning(lcPlayback).noquote() << u"[Playback] 플레이리스트 로컬 삭제 실패: "_s + describeCurrentException();
    }
}

void QueueCache::save(const QList<Song> &songs, int songIndex, const std::optional<QString> &listName)
{
    _kept.reset();
    if (!_preferences)
        return;
    try {
        QJsonArray list;
        for (const Song &song : songs)
            list.append(song.toJson());
        _preferences->setValue(playlistKey, compactJsonText(list));
        _preferences->setValue(songIndexKey, qint64(songIndex));
        // A queue without a name removes the key, or the name of the previously saved queue would
        // be loaded with this one.
        if (listName)
            _preferences->setValue(lumolistNameKey, *listName);
        else
            _preferences->remove(lumolistNameKey);
        // One write of all three, so a crash never leaves a queue with
        // another queue's index.
        _preferences->flush();
    } catch (...) {
        qCWarning(lcPlayback).noquote() << u"[Playback] 플레이리스트 로컬 저장 실패: "_s + describeCurrentException();
    }
}
