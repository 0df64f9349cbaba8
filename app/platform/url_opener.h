#pragma once

#include <QUrl>

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Opens the address in the user's browser; false when nothing could open it.
    virtual bool open(const QUrl &url) = 0;
};
