#pragma once

#include <QString>
#include <QUrl>

// Whether an address the server handed over may be opened: a complete http
// or https URL with a host. Anything else (file:, data:, ftp:, a relative
// path, an empty text) is not fetched.
bool isWebUrl(const QString &address);
bool isWebUrl(const QUrl &url);
