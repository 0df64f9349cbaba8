/*
 * Fetches the update feed, compares its newest release with the current version and reports the
 * result by log and signal. The timer, a direct call and newerVersion() all enter through
 * checkForUpdatesInBackground(), and a set _reply marks the one transfer in flight. Refused,
 * broken off or completed, a check ends in _finish(), which stores the result before emitting it,
 * so that newerVersion() can read it on resuming. Only destroying the updater drops a check
 * silently. The feed address has to be set before the first check.
 */
#include "plugins/appcast_updater.h"

#include "plugins/appcast_feed.h"
#include "utils/format_error.h"
#include "utils/log.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <limits>
#include <stdexcept>

namespace {

// A feed lists a few releases; anything near this size is not one.
constexpr qint64 maximumFeedSize = 1024 * 1024;

bool isAllowedFeedUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == u"https")
        return true;
    if (url.scheme() != u"http")
        return false;
    // QHostAddress only parses literals and looks nothing up, so a host name other than localhost
    // is refused even if it resolves to a loopback address.
    const QString host = url.host();
    return host == u"localhost" || QHostAddress(host).isLoopback();
}

// Credentials, query and fragment may hold private data and stay out of the log.
QString forLog(const QUrl &url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

} // namespace

AppcastUpdater::AppcastUpdater(QObject *parent)
    : AppcastUpdater(QString(), parent)
{
}

AppcastUpdater::AppcastUpdater(QString currentVersion, QObject *parent)
    : QObject(parent)
    , _givenVersion(std::move(currentVersion))
{
    _schedule.setTimerType(Qt::CoarseTimer);
    connect(&_schedule, &QTimer::timeout, this, &AppcastUpdater::checkForUpdatesInBackground);
}

AppcastUpdater::~AppcastUpdater()
{
    // Ending a transfer can report it finished; nothing may reach this
    // half-destroyed object.
    if (_reply) {
        _reply->disconnect(this);
        _reply->abort();
        // Deleted directly, not with deleteLater(), because the network manager goes away with
        // this object.
        delete _reply;
    }
}

void AppcastUpdater::setFeedUrl(const QUrl &url)
{
    // A transfer already running keeps the old address; the new one counts from the next check.
    _feedUrl = url;
}

void AppcastUpdater::setScheduledCheckInterval(std::chrono::seconds interval)
{
    // The cast selects the milliseconds overload; without it this function would call itself
    // forever.
    setScheduledCheckInterval(std::chrono::duration_cast<std::chrono::milliseconds>(interval));
}

void AppcastUpdater::setScheduledCheckInterval(std::chrono::milliseconds interval)
{
    if (interval.count() <= 0) {
        _schedule.stop();
        return;
    }
    // QTimer counts in int milliseconds (about 24 days).
    const auto longest = std::chrono::milliseconds(std::numeric_limits<int>::max());
    // 30 days would be 2,592,000,000 ms, above the int maximum of 2,147,483,647, and is cut to
    // that. Starting also restarts the countdown, so the first check comes one full interval
    // later.
    _schedule.start(std::min(interval, longest));
}

// A missing or refused address emits checkFinished before this returns, so listeners must connect
// first.
void AppcastUpdater::checkForUpdatesInBackground()
{
    if (_reply)
        return;
    if (_feedUrl.isEmpty()) {
        _finish(Outcome::failed, {}, QStringLiteral("업데이트 주소가 설정되지 않았습니다"));
        return;
    }
    if (!isAllowedFeedUrl(_feedUrl)) {
        _finish(Outcome::failed, {}, QStringLiteral("안전하지 않은 업데이트 주소입니다: ") + forLog(_feedUrl));
        return;
    }

    QNetworkRequest request(_feedUrl);
    request.setTransferTimeout(int(std::min<qint64>(_transferTimeout.count(), std::numeric_limits<int>::max())));
    // This policy holds each redirect until redirectAllowed() is emitted, which lets
    // _onRedirected() judge every hop.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setRawHeader("Accept", "application/rss+xml, application/xml;q=0.9, */*;q=0.1");
    // A reason left from an earlier check would make _onReplyFinished() report this one as failed.
    _abortReason.clear();
    _reply = _network.get(request);
    connect(_reply, &QNetworkReply::redirected, this, &AppcastUpdater::_onRedirected);
    connect(_reply, &QNetworkReply::downloadProgress, this, &AppcastUpdater::_onDownloadProgress);
    connect(_reply, &QNetworkReply::finished, this, &AppcastUpdater::_onReplyFinished);
}

void AppcastUpdater::_onRedirected(const QUrl &url)
{
    if (!_reply)
        return;
    if (isAllowedFeedUrl(url)) {
        Q_EMIT _reply->redirectAllowed();
        return;
    }
    // Set before abort(), which emits finished() at once and so runs _onReplyFinished() inside the
    // call.
    _abortReason = QStringLiteral("안전하지 않은 주소로 넘기려 했습니다: ") + forLog(url);
    _reply->abort();
}

// Counts the bytes received, since a server need not announce a total. Exactly 1 MiB still passes.
void AppcastUpdater::_onDownloadProgress(qint64 received)
{
    if (!_reply || received <= maximumFeedSize)
        return;
    _abortReason = QStringLiteral("업데이트 정보가 너무 큽니다");
    _reply->abort();
}

void AppcastUpdater::_onReplyFinished()
{
    QNetworkReply *reply = _reply;
    if (!reply)
        return;
    // Cleared before any result is emitted, so a listener can start another check from
    // checkFinished. The reply is still read below, hence deleteLater().
    _reply = nullptr;
    reply->deleteLater();

    // Tested first because an aborted reply also carries an error, whose general text would hide
    // the reason.
    if (!_abortReason.isEmpty()) {
        _finish(Outcome::failed, {}, _abortReason);
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        // The status is valid only once a server has answered: a 404 reads "HTTP 404", a refused
        // connection gives Qt's own text.
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        _finish(Outcome::failed, {},
                status.isValid() ? QStringLiteral("HTTP %1").arg(status.toInt()) : reply->errorString());
        return;
    }

    QList<AppcastItem> items;
    try {
        items = AppcastFeed::parse(reply->readAll());
    } catch (const FormatError &error) {
        _finish(Outcome::failed, {}, QString::fromStdString(error.what()));
        return;
    }
    const auto newest = AppcastFeed::newest(items);
    if (!newest) {
        _finish(Outcome::failed, {}, QStringLiteral("업데이트 정보에 버전이 있는 항목이 없습니다"));
        return;
    }
    const QString current = _currentVersion();
    // An empty version would compare as 0 and make nearly any release look newer.
    if (current.isEmpty()) {
        _finish(Outcome::failed, newest->version, QStringLiteral("현재 버전을 알 수 없습니다"));
        return;
    }

    if (compareVersions(newest->version, current) > 0) {
        qCInfo(lcPlatform).noquote()
            << QStringLiteral("[Update] 새 버전이 있습니다: %1 (현재 %2)").arg(newest->displayVersion(), current);
        if (!newest->enclosureUrl.isEmpty())
            qCInfo(lcPlatform).noquote() << QStringLiteral("[Update] 받을 곳: ") + forLog(newest->enclosureUrl);
        // Stored before _finish(), whose signal may resume newerVersion(). Callers there get the
        // display version, while the signal carries the one compared.
        _lastNewerVersion = newest->displayVersion();
        _finish(Outcome::updateAvailable, newest->version, {});
        return;
    }
    qCInfo(lcPlatform).noquote() << QStringLiteral("[Update] 최신 버전입니다 (%1)").arg(current);
    _finish(Outcome::upToDate, newest->version, {});
}

QCoro::Task<std::optional<QString>> AppcastUpdater::newerVersion()
{
    // A check that cannot start (no address, an unsafe one) has ended
    // before there is anything to wait for: the count of finished checks
    // tells. A check already running is joined, not repeated.
    QPointer<AppcastUpdater> self(this);
    const quint64 before = _finishedChecks;
    checkForUpdatesInBackground();
    // If the count has moved, the signal has already fired, and awaiting it would hang until some
    // later check.
    if (_finishedChecks == before)
        co_await qCoro(this, &AppcastUpdater::checkFinished);
    // The updater may be destroyed during the wait, so this test must precede any use of a member.
    if (!self)
        throw std::runtime_error("updater gone");
    if (_lastOutcome == Outcome::failed)
        throw std::runtime_error(_lastReason.toStdString());
    // nullopt means checked and current; a failed check throws instead, so callers can tell the
    // two apart.
    if (_lastOutcome == Outcome::upToDate)
        co_return std::nullopt;
    co_return _lastNewerVersion;
}

// Emits last: slots can run inside the emit and must find the outcome, reason and count already
// updated.
void AppcastUpdater::_finish(Outcome outcome, const QString &latestVersion, const QString &reason)
{
    if (outcome != Outcome::updateAvailable)
        _lastNewerVersion.clear();
    _lastOutcome = outcome;
    _lastReason = reason;
    ++_finishedChecks;
    if (outcome == Outcome::failed)
        qCWarning(lcPlatform).noquote() << QStringLiteral("[Update] 업데이트 확인 실패 (무시): ") + reason;
    Q_EMIT checkFinished(outcome, latestVersion, reason);
}

// Asked at each check, so the application version may be set after the updater is constructed.
QString AppcastUpdater::_currentVersion() const
{
    return _givenVersion.isEmpty() ? QCoreApplication::applicationVersion() : _givenVersion;
}
