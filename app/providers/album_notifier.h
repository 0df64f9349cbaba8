#pragma once

#include "providers/album_state.h"
#include "utils/with.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AlbumService;

// Holds the user's albums for the album screens, the album picker and the
// add-to-album flows. None of its operations throws: a failure ends in the
// state's error message and the operation's answer (false or none).
//
// Every change is made on the state as it is when the change happens, never
// on a copy taken before a wait, so that calls running together (an add per
// song of a whole list) all count. The state belongs to the signed-in
// account: reset() empties it when the account signs out, and a call that
// was waiting then publishes nothing and answers as failed.
class AlbumNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the state container")
    // The albums in list order.
    Q_PROPERTY(QList<AlbumListItem> albums READ albums NOTIFY stateChanged)
    // The selected album; an empty one without one.
    Q_PROPERTY(AlbumDetail selectedAlbum READ selectedAlbum NOTIFY stateChanged)
    // Empty without a selected album.
    Q_PROPERTY(QString selectedAlbumId READ selectedAlbumId NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY stateChanged)

public:
    explicit AlbumNotifier(AlbumService &service, QObject *parent = nullptr);

    const AlbumState &state() const { return _state; }

    // Replaces the list; on failure the old list stays.
    QCoro::Task<> fetchAlbums();
    // Makes the album the selected one; on failure the selected one stays.
    QCoro::Task<> getAlbumDetail(QString albumId);
    // The new album's id as the server gave it, the album put first in the
    // list; none on failure.
    QCoro::Task<std::optional<QString>> createAlbum(QString albumName);
    // Every list entry of the album takes the server's name; the selected
    // album is left as it is.
    QCoro::Task<bool> updateAlbum(QString albumId, QString albumName);
    // Drops the album from the list and empties the selected album.
    QCoro::Task<bool> deleteAlbum(QString albumId);
    // Adds the song, refetches the album (whose failure only sets the error
    // message) and counts one more song in the list, whose thumbnail then
    // follows the refetched album's first song. Shows no loading state.
    QCoro::Task<bool> addSong(QString albumId, QString songId);
    // addSong for each song, one after another in their order, so that the
    // album keeps it. A failed add does not stop the others; a reset does.
    QCoro::Task<> addSongs(QString albumId, QStringList songIds);
    // The same, one song fewer; a count of 0 stays 0.
    QCoro::Task<bool> removeSong(QString albumId, QString songId);
    // The account signed out: back to the initial state.
    void reset();

    const QList<AlbumListItem> &albums() const { return _state.albums; }
    AlbumDetail selectedAlbum() const;
    QString selectedAlbumId() const;
    bool isLoading() const { return _state.isLoading; }
    QString errorMessageText() const { return _state.errorMessage.value_or(QString()); }

Q_SIGNALS:
    void stateChanged(const AlbumState &previous, const AlbumState &current);

private:
    // True when the notifier is gone or was reset since the call began.
    static bool _overtaken(const QPointer<AlbumNotifier> &self, quint64 generation);
    // Loading on, the error cleared.
    void _startLoading();
    // Applies the edit to a copy of the current state and publishes it.
    template<typename Edit>
    void _change(Edit &&edit);
    // getAlbumDetail, answering the detail it stored; none on failure.
    QCoro::Task<std::optional<AlbumDetail>> _loadDetail(QString albumId);
    // Adds or removes a song through `call`, then reloads the album's detail
    // and moves its listed count by countChange.
    QCoro::Task<bool> _changeSongs(QString albumId, std::function<QCoro::Task<>()> call, QString logTag,
                                   QString fixedText, int countChange);
    // Every list entry of the album through the edit.
    template<typename Edit>
    void _changeListed(const QString &albumId, Edit edit);
    // Stores the state first, then tells the listeners. The caller's copy is
    // moved in, not into a by-value parameter first: that extra move of a copy
    // whose optional text was just reset makes GCC warn (maybe-uninitialized).
    void _publish(AlbumState &&state);

    AlbumService &_service;
    AlbumState _state;
    // Raised by reset(); a call publishes only while it is unchanged.
    quint64 _generation = 0;
};
