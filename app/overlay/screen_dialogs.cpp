#include "overlay/screen_dialogs.h"

#include "overlay/overlay_request.h"

#include <utility>

ScreenDialogs::~ScreenDialogs()
{
    closeAll();
}

OverlayRequest *ScreenDialogs::keep(OverlayRequest *request)
{
    if (!request)
        return nullptr;
    // Those closed meanwhile are forgotten here, so the list stays short.
    _requests.removeIf([](const QPointer<OverlayRequest> &kept) { return !kept || kept->isClosed(); });
    _requests.append(request);
    return request;
}

void ScreenDialogs::closeAll()
{
    // Taken first: a request's handlers may open or keep another.
    const auto requests = std::exchange(_requests, {});
    for (const QPointer<OverlayRequest> &request : requests) {
        if (request)
            request->close();
    }
}

QList<OverlayRequest *> ScreenDialogs::open() const
{
    QList<OverlayRequest *> found;
    for (const QPointer<OverlayRequest> &request : _requests) {
        if (request && !request->isClosed())
            found.append(request);
    }
    return found;
}
