#pragma once

#include "models/song.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>

class AppRouter;

// Puts songs into one of the user's albums, for the screen that owns it (the
// lumolist sheet's flow, the queue screen): its lifetime is the screen's, so
// an answer that comes after the screen went away does nothing. Until there
// is an album picker it goes straight to the "create album" screen.
class AddToAlbumFlow : public QObject {
    Q_OBJECT

public:
    explicit AddToAlbumFlow(AppRouter *router, QObject *parent = nullptr);
    ~AddToAlbumFlow() override;

    // Completes when the album screen it opened is gone. Never throws.
    QCoro::Task<> addSongs(QList<Song> songs);

private:
    QPointer<AppRouter> _router;
};
