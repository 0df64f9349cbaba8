#pragma once

#include <QList>
#include <QPointer>

class OverlayRequest;

// Keeps dialogs and sheets hidden for as long as it lives, so that a page
// pushed from a sheet is seen above them; they come back, as they were, when
// it goes (or on release()). Requests that close meanwhile are simply gone.
// Move-only; a coroutine holds one across its wait for the page.
class HiddenDialogs {
public:
    HiddenDialogs() = default;
    explicit HiddenDialogs(const QList<OverlayRequest *> &requests);
    HiddenDialogs(HiddenDialogs &&other) noexcept;
    HiddenDialogs &operator=(HiddenDialogs &&other) noexcept;
    HiddenDialogs(const HiddenDialogs &) = delete;
    HiddenDialogs &operator=(const HiddenDialogs &) = delete;
    ~HiddenDialogs();

    // Shows them again now.
    void release();

private:
    QList<QPointer<OverlayRequest>> _requests;
};
