#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

// Update feed checks (an appcast document). Failures are the updater's own:
// a check that cannot reach the feed only logs.
class Updater {
public:
    virtual ~Updater() = default;
    virtual void setFeedUrl(const QUrl &url) = 0;
    virtual void setScheduledCheckInterval(std::chrono::seconds interval) = 0;
    virtual void checkForUpdatesInBackground() = 0;
    // Asks the feed now (or joins the check that runs) and answers the
    // newer version as a person reads it, or nothing when the feed has
    // nothing newer than this build. Throws when the feed could not be read,
    // so that a failed check is never taken for "up to date". The updater
    // must outlive the wait.
    virtual QCoro::Task<std::optional<QString>> newerVersion() = 0;
};
