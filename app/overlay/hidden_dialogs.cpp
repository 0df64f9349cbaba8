/*
 * Calls _hide(+1) on the given requests and, on release, _hide(-1) on those still alive.
 */
#include "overlay/hidden_dialogs.h"

#include "overlay/overlay_request.h"

#include <utility>

HiddenDialogs::HiddenDialogs(const QList<OverlayRequest *> &requests)
{
    for (OverlayRequest *request : requests) {
        _requests.append(request);
        request->_hide(+1);
    }
}

HiddenDialogs::HiddenDialogs(HiddenDialogs &&other) noexcept
    : _requests(std::exchange(other._requests, {}))
{
}

HiddenDialogs &HiddenDialogs::operator=(HiddenDialogs &&other) noexcept
{
    if (this != &other) {
        release();
        _requests = std::exchange(other._requests, {});
    }
    return *this;
}

HiddenDialogs::~HiddenDialogs()
{
    release();
}

void HiddenDialogs::release()
{
    // Emptied before the loop, so a second release(), such as the destructor's after an explicit
    // one, finds nothing and does not call _hide(-1) twice.
    const auto requests = std::exchange(_requests, {});
    for (const QPointer<OverlayRequest> &request : requests) {
        if (request)
            request->_hide(-1);
    }
}
