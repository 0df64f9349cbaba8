#include "providers/playlist_model.h"

#include "utils/list_splice.h"

#include <QMap>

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

    const ListSplice splice = spliceOf(_songs, songs, [](const Song &a, const Song &b) { return a.id == b.id; });
    const int prefix = splice.prefix;
    const int removed = splice.removed;
    const int inserted = splice.inserted;

    // Kept rows whose shown data differs, found before the rows move.
    QMap<int, QList<int>> changedRoles; // new row -> roles, empty for all
    for (int row = 0; row < int(songs.size()); ++row) {
        const int oldRow = splice.oldRowOf(row);
        if (oldRow >= 0 && !showsTheSame(_songs.at(oldRow), songs.at(row)))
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
            if (row >= 0 && row < songs.size() && !changedRoles.contains(row))
                changedRoles.insert(row, {IsCurrentRole});
        }
    }
    _songs = songs;
    _currentIndex = currentIndex;
    for (auto it = changedRoles.cbegin(); it != changedRoles.cend(); ++it)
        Q_EMIT dataChanged(index(it.key()), index(it.key()), it.value());
}
