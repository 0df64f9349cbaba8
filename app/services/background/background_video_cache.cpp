/*
 * Turns a video's address into a local file, with no two downloads of one path at a time. A lookup
 * joins a running download of the path, else takes the file on disk, else starts a download. The
 * reply's signals feed a QSaveFile, and every ending, be it an early failure, the reply's finish
 * or the destructor, goes through _finish, which forgets the download, settles its error, commits
 * or drops the file and then wakes the waiters. The error text is the shared result: empty means
 * the file is in place. The table of downloads has no lock, so calls belong on the object's own
 * thread.
 */
#include "services/background/background_video_cache.h"

#include "config/timings.h"
#include "platform/video_player.h"
#include "utils/log.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <limits>

namespace {

constexpr QFileDevice::Permissions ownerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions groupAndOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace

// One download under way, shared by every lookup of its address. Waiters
// keep it alive through their shared pointer; the cache forgets it when it
// ends.
class BackgroundVideoCache::Download {
public:
    QString url;
    QString path;
    std::unique_ptr<QSaveFile> file;
    QNetworkReply *reply = nullptr;
    qint64 bytes = 0;
    QString error; // empty once it ends: the file is in place
    bool ended = false;
    QPromise<void> done;
};

BackgroundVideoCache::BackgroundVideoCache(QString directory, VideoPlayer *videoPlayer, QObject *parent)
    : QObject(parent)
    , _directory(std::move(directory))
    , _videoPlayer(videoPlayer)
    , _transferTimeout(Timings{}.videoTransferTimeout)
    , _network(new QNetworkAccessManager(this))
{
}

BackgroundVideoCache::~BackgroundVideoCache()
{
    // A copy, because _finish takes each download out of _downloads while the loop runs.
    const auto downloads = _downloads.values();
    for (const auto &download : downloads) {
        if (download->error.isEmpty())
            download->error = QStringLiteral("다운로드 취소");
        _finish(download);
    }
}

QString BackgroundVideoCache::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/tv_bg");
}

QString BackgroundVideoCache::hashOf(const QString &text)
{
    quint64 hash = 14695981039346656037ULL;
    for (const char byte : text.toUtf8()) {
        // The cast keeps a byte above 127 from being sign-extended where char is signed: 0xEA
        // would go in as 0xFFFFFFFFFFFFFFEA and give another file name.
        hash ^= quint8(byte);
        hash *= 1099511628211ULL;
    }
    return QString::number(hash, 16);
}

QString BackgroundVideoCache::pathOf(const QString &url) const
{
    return _directory + QStringLiteral("/tv_bg_") + hashOf(url) + QStringLiteral(".mp4");
}

bool BackgroundVideoCache::canPlay() const
{
    return _videoPlayer && _videoPlayer->isAvailable();
}

QCoro::Task<QString> BackgroundVideoCache::localFile(QString url)
{
    const QString path = pathOf(url);
    // This copy keeps the download alive after _finish drops it from the table. Past the wait only
    // it and path are read, so the cache itself may be gone by then.
    std::shared_ptr<Download> download = _downloads.value(path);
    if (!download) {
        if (QFileInfo(path).isFile()) {
            qCDebug(lcUi).noquote() << QStringLiteral("[TvBg] 비디오 캐시 히트: ") + path;
            co_return path;
        }
        download = _start(url, path);
    }
    if (!download->ended) {
        QFuture<void> ended = download->done.future();
        co_await ended;
    }
    if (!download->error.isEmpty())
        throw BackgroundVideoError(download->error.toStdString());
    co_return path;
}

bool BackgroundVideoCache::_ensureDirectory(QString *error) const
{
    QDir dir(_directory);
    if (!dir.exists() && !QDir().mkpath(_directory)) {
        *error = QStringLiteral("캐시 폴더를 만들 수 없습니다: ") + _directory;
        return false;
    }
    const auto permissions = QFile::permissions(_directory);
    // A folder of 0755 trips the first test and one of 0500 the second, and both are set to 0700;
    // one that is 0700 already is left alone.
    if (((permissions & groupAndOthers) || (permissions & ownerOnlyFolder) != ownerOnlyFolder)
        && !QFile::setPermissions(_directory, ownerOnlyFolder)) {
        *error = QStringLiteral("캐시 폴더 권한을 바꿀 수 없습니다: ") + _directory;
        return false;
    }
    return true;
}

std::shared_ptr<BackgroundVideoCache::Download> BackgroundVideoCache::_start(const QString &url, const QString &path)
{
    auto download = std::make_shared<Download>();
    download->url = url;
    download->path = path;
    download->done.start();
    _downloads.insert(path, download);

    QString error;
    if (!_ensureDirectory(&error)) {
        download->error = error;
        _finish(download);
        return download;
    }
    download->file = std::make_unique<QSaveFile>(path);
    if (!download->file->open(QIODevice::WriteOnly)) {
        download->error = QStringLiteral("파일을 쓸 수 없습니다: ") + download->file->errorString();
        _finish(download);
        return download;
    }

    qCDebug(lcUi).noquote() << QStringLiteral("[TvBg] 비디오 다운로드 시작: ") + url;
    // A bare request: no application header and no token. Qt sets no
    // transfer time-out of its own.
    QNetworkRequest request{QUrl(url)};
    // The request takes its milliseconds as an int: 30 days, 2592000000, would overflow it and is
    // capped at 2147483647.
    request.setTransferTimeout(int(std::min<qint64>(_transferTimeout.count(), std::numeric_limits<int>::max())));
    download->reply = _network->get(request);
    Download *raw = download.get();
    connect(download->reply, &QNetworkReply::readyRead, this, [this, raw] {
        // Only a 200's body goes to the file; an error page is read and dropped.
        const QByteArray chunk = raw->reply->readAll();
        if (!raw->error.isEmpty() || raw->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            return;
        if (raw->file->write(chunk) != chunk.size()) {
            // Set before the abort, or _finish would find a cancelled reply without an error text
            // and report a time-out.
            raw->error = QStringLiteral("파일 쓰기 실패: ") + raw->file->errorString();
            // The abort can emit finished at once and so run _finish, after which raw may be gone:
            // nothing may touch it from here on.
            raw->reply->abort();
            return;
        }
        raw->bytes += chunk.size();
    });
    connect(download->reply, &QNetworkReply::finished, this, [this, path] {
        if (const auto found = _downloads.value(path))
            _finish(found);
    });
    return download;
}

void BackgroundVideoCache::_finish(const std::shared_ptr<Download> &download)
{
    if (download->ended)
        return;
    download->ended = true;
    _downloads.remove(download->path);

    if (QNetworkReply *reply = download->reply) {
        download->reply = nullptr;
        // The download's reply is null by now, so a further readyRead, as during the abort below,
        // would make that handler read through a null pointer.
        reply->disconnect(this);
        if (download->error.isEmpty()) {
            // Status is 0 when no answer came, and the reply's own error text is used then; a 404
            // is reported by its number. The cancel test comes first because a download that
            // stalls midway may already have status 200. With 1000 bytes announced and 990 written
            // the body counts as cut off; without a Content-Length the size goes unchecked.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // Nothing else aborts a reply whose error is still empty.
            if (reply->error() == QNetworkReply::OperationCanceledError)
                download->error = QStringLiteral("다운로드 실패: 시간 초과");
            else if (status != 200)
                download->error = QStringLiteral("다운로드 실패: ")
                    + (status > 0 ? QString::number(status) : reply->errorString());
            else if (reply->error() != QNetworkReply::NoError)
                download->error = QStringLiteral("다운로드 실패: ") + reply->errorString();
            else if (const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
                     length.isValid() && length.toLongLong() != download->bytes)
                download->error = QStringLiteral("다운로드 실패: 본문이 잘렸습니다");
        }
        if (reply->isRunning())
            reply->abort();
        // Not deleted outright, since this may be running inside the reply's own finished signal.
        reply->deleteLater();
    }

    if (download->file) {
        if (download->error.isEmpty()) {
            // Done before the commit, so that the file does not first appear under its final name
            // with wider rights.
            download->file->setPermissions(ownerOnlyFile);
            if (!download->file->commit())
                download->error = QStringLiteral("파일 쓰기 실패: ") + download->file->errorString();
        } else {
            download->file->cancelWriting();
        }
        download->file.reset();
    }
    if (download->error.isEmpty())
        qCDebug(lcUi).noquote()
            << QStringLiteral("[TvBg] 비디오 캐시 완료: %1 (%2 bytes)").arg(download->path).arg(download->bytes);
    // Comes last: a waiter reads the error once it wakes, and a failed commit can still set it.
    download->done.finish();
}
