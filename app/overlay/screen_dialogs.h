#pragma once

#include <QList>
#include <QPointer>

class OverlayRequest;

// The dialogs and sheets one screen opened. A screen's controller holds one
// and keeps each request it opens in it; whatever is still open closes,
// without an answer, when the controller goes, so nothing a screen opened
// outlives it. Declare it last among the controller's members: it closes
// first, while whatever the requests' handlers touch is still there.
class ScreenDialogs {
public:
    ScreenDialogs() = default;
    ScreenDialogs(const ScreenDialogs &) = delete;
    ScreenDialogs &operator=(const ScreenDialogs &) = delete;
    ~ScreenDialogs();

    // Keeps the request (null is ignored) and answers it.
    OverlayRequest *keep(OverlayRequest *request);
    // Closes those still open, without an answer.
    void closeAll();
    // Those still open, in the order they were kept.
    QList<OverlayRequest *> open() const;

private:
    QList<QPointer<OverlayRequest>> _requests;
};
