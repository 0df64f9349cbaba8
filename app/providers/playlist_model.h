#pragma once

#include "models/song.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The play queue as a list for the player screens. One object lives as long
// as its owner; update() turns each new queue into row-level changes, so a
// view keeps its scroll position and delegates of untouched rows stay as
// they are.
class PlaylistModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the playback engine")

public:
    enum Role {
        SongIdRole = Qt::UserRole + 1,
        TitleRole,
        ArtistRole,
        CoverUrlRole,
        DurationRole,
        TagsRole,
        IsCurrentRole,
    };
    Q_ENUM(Role)

    explicit PlaylistModel(QObject *parent = nullptr);
    ~PlaylistModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int currentIndex() const { return _currentIndex; }

    // Songs are matched by id: the rows kept at both ends stay, the rows
    // between are removed and the new ones inserted, and kept rows whose
    // shown data or current mark changed get dataChanged. Rows match by
    // position as well as id, so a song queued twice stays two rows. A queue
    // sharing neither its first nor its last song with the old one removes
    // every row and inserts the new ones: the model never resets, so a view
    // keeps its swipe and scroll state. An index outside the list marks no
    // row as current.
    void update(const QList<Song> &songs, int currentIndex);

private:
    QList<Song> _songs;
    int _currentIndex = -1;
};
