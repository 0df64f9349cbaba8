#pragma once

#include "platform/updater.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

class QNetworkReply;

// Checks the update feed and says in the log whether a newer version is out.
// It never downloads or installs anything: Linux installs come from the
// user's package manager. The feed must be https, or plain http to a loopback
// host (the dev server and the tests); redirects follow the same rule.
class AppcastUpdater : public QObject, public Updater {
    Q_OBJECT
public:
    enum class Outcome { updateAvailable, upToDate, failed };
    Q_ENUM(Outcome)

    // Compares the feed with the application's own version.
    explicit AppcastUpdater(QObject *parent = nullptr);
    // Compares the feed with the given version.
    explicit AppcastUpdater(QString currentVersion, QObject *parent = nullptr);
    ~AppcastUpdater() override;

    void setFeedUrl(const QUrl &url) override;
    void setScheduledCheckInterval(std::chrono::seconds interval) override;
    // The same at a finer grain; zero or less stops the scheduled checks.
    void setScheduledCheckInterval(std::chrono::milliseconds interval);
    // A check asked for while one runs is dropped: the running one answers.
    void checkForUpdatesInBackground() override;
    QCoro::Task<std::optional<QString>> newerVersion() override;

    std::chrono::milliseconds scheduledCheckInterval() const { return _schedule.intervalAsDuration(); }
    bool isScheduled() const { return _schedule.isActive(); }
    bool isChecking() const { return !_reply.isNull(); }
    // A feed that has not arrived after this long counts as unreachable.
    void setTransferTimeout(std::chrono::milliseconds timeout) { _transferTimeout = timeout; }

Q_SIGNALS:
    // latestVersion is the feed's newest version (empty when the check
    // failed); reason says why it failed.
    void checkFinished(AppcastUpdater::Outcome outcome, const QString &latestVersion, const QString &reason);

private:
    void _onRedirected(const QUrl &url);
    void _onDownloadProgress(qint64 received);
    void _onReplyFinished();
    void _finish(Outcome outcome, const QString &latestVersion, const QString &reason);
    QString _currentVersion() const;

    QNetworkAccessManager _network;
    QTimer _schedule;
    QPointer<QNetworkReply> _reply;
    // Set when the updater itself ends the transfer, to say why.
    QString _abortReason;
    QUrl _feedUrl;
    QString _givenVersion;
    // What the last finished check found, for a caller that started one
    // that ended before it could wait (no feed address, say).
    Outcome _lastOutcome = Outcome::failed;
    QString _lastNewerVersion;
    QString _lastReason;
    quint64 _finishedChecks = 0;
    std::chrono::milliseconds _transferTimeout{30000};
};
