/*
 * Reports one choice from the picker and closes its sheet, with _chosen and the request's closed
 * state barring a second choice.
 */
#include "pages/album/album_selector.h"

#include "overlay/overlay_request.h"


#include <utility>

using namespace Qt::StringLiterals;

AlbumSelector::AlbumSelector(QList<AlbumListItem> albums, OnSelect onSelect, OnCreateNew onCreateNew,
                             QObject *parent)
    : QObject(parent)
    , _albums(std::move(albums))
    , _onSelect(std::move(onSelect))
    , _onCreateNew(std::move(onCreateNew))
{
}

AlbumSelector::~AlbumSelector()
{
    if (_request)
        _request->close();
}

void AlbumSelector::setRequest(OverlayRequest *request)
{
    _request = request;
}

bool AlbumSelector::_open() const
{
    return !_chosen && _request && !_request->isClosed();
}

void AlbumSelector::select(int row)
{
    if (!_open() || row < 0 || row >= _albums.size())
        return;
    _chosen = true;
    // Taken first: closing the sheet lets its owner delete this object.
    const AlbumListItem album = _albums.at(row);
    // Held locally because the callback may delete this picker, and the sheet must still be closed
    // afterwards.
    QPointer<OverlayRequest> request = _request;
    if (_onSelect)
        _onSelect(album);
    if (request)
        request->close();
}

void AlbumSelector::createNew()
{
    if (!_open() || !_albums.isEmpty())
        return;
    _chosen = true;
    // Copied before closing, since a closed handler may delete this object; nothing below touches
    // a member.
    const OnCreateNew onCreateNew = _onCreateNew;
    _request->close();
    if (onCreateNew)
        onCreateNew();
}

void AlbumSelector::close()
{
    // Leaves _chosen unset and calls neither callback, so the opener sees a plain dismissal.
    if (_request)
        _request->close();
}
