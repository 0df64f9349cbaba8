#pragma once

#include "platform/url_opener.h"

// Web pages go to the user's browser through the desktop's URL handler.
// Anything but http and https is refused: an address from a push message or
// a server answer must not start a local program or open a local file.
class DesktopUrlOpener : public UrlOpener {
public:
    bool open(const QUrl &url) override;
};
