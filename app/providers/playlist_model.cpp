#include "providers/playlist_model.h"

#include <QMap>

#include <algorithm>

namespace {

// Compares what the roles show; lyrics and the recommender's fields are not
// shown in the list, so their arrival changes no row.
bool showsTheSame(const Song &a, const Song &b)
{
    return a.title == b.title && a.artist == b.artist && a.coverUrl == b.coverUrl && a.duration == b.duration
        && a.tags == b.tags;
}

} // namespace

PlaylistModel::PlaylistModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

PlaylistModel::~PlaylistModel() = default;

int PlaylistModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_songs.size());
}

QVariant PlaylistModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Song &song = _songs.at(index.row());
    switch (role) {
    case SongIdRole:
        return song.id;
    case Qt::DisplayRole:
    case TitleRole:
        return song.title;
    case ArtistRole:
        return song.artist;
    case CoverUrlRole:
        return song.coverUrl;
    case DurationRole:
        return song.duration;
    case TagsRole:
        return song.tags;
    case IsCurrentRole:
        return index.row() == _currentIndex;
    default:
        return {};
    }
}

QHash<int, QByteArray> PlaylistModel::roleNames() const
{
    return {
        {SongIdRole, "songId"},
        {TitleRole, "title"},
        {ArtistRole, "artist"},
        {CoverUrlRole, "coverUrl"},
        {DurationRole, "duration"},
        {TagsRole, "tags"},
        {IsCurrentRole, "isCurrent"},
    };
}

void PlaylistModel::update(const QList<Song> &songs, int currentIndex)
{
    // The engine publishes its whole state on every position tick; the queue
    // it carries is then the very same list, and this compare is cheap.
    if (songs == _songs && currentIndex == _currentIndex)
        return;

    const int oldCount = int(_songs.size());
    const int newCount = int(songs.size());
    const int shorter = std::min(oldCount, newCount);
    int prefix = 0;
    while (prefix < shorter && _songs.at(prefix).id == songs.at(prefix).id)
        ++prefix;
    int suffix = 0;
    while (suffix < shorter - prefix && _songs.at(oldCount - 1 - suffix).id == songs.at(newCount - 1 - suffix).id)
        ++suffix;

    // Kept rows whose shown data differs, found before the rows move.
    const int removed = oldCount - prefix - suffix;
    const int inserted = newCount - prefix - suffix;
    QMap<int, QList<int>> changedRoles; // new row -> roles, empty for all
    for (int row = 0; row < newCount; ++row) {
        const bool kept = row < prefix || row >= prefix + inserted;
        const int oldRow = row < prefix ? row : row + removed - inserted;
        if (kept && !showsTheSame(_songs.at(oldRow), songs.at(row)))
            changedRoles.insert(row, {});
    }

    // While rows move, the current mark follows the song it was on (or goes
    // when that song is removed), so what a view reads in between is true.
    if (removed > 0) {
        if (_currentIndex >= prefix + removed)
            _currentIndex -= removed;
        else if (_currentIndex >= prefix)
            _currentIndex = -1;
        beginRemoveRows(QModelIndex(), prefix, prefix + removed - 1);
        _songs.remove(prefix, removed);
        endRemoveRows();
    }
    if (inserted > 0) {
        // When no row holds the mark and the new current song is among those
        // inserted, it comes in marked.
        const bool marksNoRow = _currentIndex < 0 || _currentIndex >= _songs.size();
        if (marksNoRow && currentIndex >= prefix && currentIndex < prefix + inserted)
            _currentIndex = currentIndex;
        else if (_currentIndex >= prefix)
            _currentIndex += inserted;
        beginInsertRows(QModelIndex(), prefix, prefix + inserted - 1);
        _songs = _songs.first(prefix) + songs.mid(prefix, inserted) + _songs.sliced(prefix);
        endInsertRows();
    }

    if (_currentIndex != currentIndex) {
        for (int row : {_currentIndex, currentIndex}) {
            if (row >= 0 && row < newCount && !changedRoles.contains(row))
                changedRoles.insert(row, {IsCurrentRole});
        }
    }
    _songs = songs;
    _currentIndex = currentIndex;
    for (auto it = changedRoles.cbegin(); it != changedRoles.cend(); ++it)
        Q_EMIT dataChanged(index(it.key()), index(it.key()), it.value());
}
