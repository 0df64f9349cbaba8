#pragma once

#include <QUrl>

#include <chrono>

// Update feed checks (an appcast document). Failures are the updater's own:
// a check that cannot reach the feed only logs.
class Updater {
public:
    virtual ~Updater() = default;
    virtual void setFeedUrl(const QUrl &url) = 0;
    virtual void setScheduledCheckInterval(std::chrono::seconds interval) = 0;
    virtual void checkForUpdatesInBackground() = 0;
};
