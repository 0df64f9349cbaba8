#pragma once

#include "models/album_detail.h"
#include "models/album_list_item.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class ApiClient;

// The album endpoints. Failures of the call are the client's ApiException;
// an answer of the wrong shape throws FormatError and nothing of a partly
// read list is returned. Ids are percent-encoded into the path.
class AlbumService {
public:
    explicit AlbumService(ApiClient &api);

    // GET /albums; an answer without a list is an empty list.
    QCoro::Task<QList<AlbumListItem>> listAlbums();
    // The three below: an answer without "data" is an ApiException for the user.
    QCoro::Task<AlbumDetail> getAlbum(QString albumId);
    QCoro::Task<AlbumListItem> createAlbum(QString albumName);
    QCoro::Task<AlbumListItem> updateAlbum(QString albumId, QString albumName);
    // The answers of these three carry nothing that is read.
    QCoro::Task<> deleteAlbum(QString albumId);
    QCoro::Task<> addSong(QString albumId, QString songId);
    QCoro::Task<> removeSong(QString albumId, QString songId);

    static QString albumPath(const QString &albumId);
    static QString songPath(const QString &albumId, const QString &songId);

private:
    ApiClient &_api;
};
