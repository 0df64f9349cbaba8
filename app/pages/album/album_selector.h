#pragma once

#include "models/album_list_item.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

class OverlayRequest;

// One open album picker: the albums it offers, fixed when it opened (it
// neither fetches the list nor follows later changes), and the two choices it
// reports. It only reports: a row calls onSelect with its album and then
// closes the sheet; "앨범 만들기" closes the sheet first and then calls
// onCreateNew, so whatever the caller opens next comes after the sheet is
// gone. Both callbacks are called and left to run. The close button, a tap
// outside, the back key and a drag down close it without calling either.
class AlbumSelector : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by AddToAlbumFlow")
    Q_PROPERTY(bool isEmpty READ isEmpty CONSTANT)
    // In list order.
    Q_PROPERTY(QList<AlbumListItem> albums READ albumList CONSTANT)

public:
    using OnSelect = std::function<void(const AlbumListItem &album)>;
    using OnCreateNew = std::function<void()>;

    AlbumSelector(QList<AlbumListItem> albums, OnSelect onSelect, OnCreateNew onCreateNew,
                  QObject *parent = nullptr);
    // Its owner went: so does its sheet.
    ~AlbumSelector() override;

    // The sheet it closes; null until it is open.
    void setRequest(OverlayRequest *request);
    OverlayRequest *request() const { return _request; }

    const QList<AlbumListItem> &albumList() const { return _albums; }
    bool isEmpty() const { return _albums.isEmpty(); }

    // A row's tap. Only the first choice counts: a second tap on a closing
    // sheet calls nothing.
    Q_INVOKABLE void select(int row);
    // "앨범 만들기", offered only without albums.
    Q_INVOKABLE void createNew();
    // The close button.
    Q_INVOKABLE void close();

private:
    bool _open() const;

    QList<AlbumListItem> _albums;
    OnSelect _onSelect;
    OnCreateNew _onCreateNew;
    QPointer<OverlayRequest> _request;
    bool _chosen = false;
};
