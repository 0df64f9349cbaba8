#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <stdexcept>

class QNetworkAccessManager;
class VideoPlayer;

// Why a background video could not be made local: the text the view logs
// ("다운로드 실패: 404").
struct BackgroundVideoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Background videos as local files, downloaded once per address and kept
// across runs. A file is "tv_bg_<hash>.mp4" in a folder of the user's own
// cache (0700): a shared temporary folder would let another local user plant
// the file a predictable name points at. The hash is FNV-1a 64 over the
// address's UTF-8, so the same address finds its file in every run.
//
// A download is a plain GET on the cache's own network access: none of the
// application's headers, never its bearer token, which must not reach a
// video host. The body streams into a QSaveFile that is committed only after
// a complete 200, so a file that exists is whole; any other answer writes
// nothing and the next lookup tries again. Lookups of an address whose
// download runs wait for that one download. A download that receives nothing
// for the transfer time-out is given up like any other failure, so a stalled
// server holds its lookups only that long.
//
// It also says whether the host can play what it keeps (the platform's
// VideoPlayer it was given). The container builds the one of the run on
// the default folder and hands it to the background views.
class BackgroundVideoCache : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the container")

public:
    explicit BackgroundVideoCache(QString directory = defaultDirectory(), VideoPlayer *videoPlayer = nullptr,
                                  QObject *parent = nullptr);
    // Lookups still waiting fail with the cancel text.
    ~BackgroundVideoCache() override;

    // "tv_bg" under the user's cache location.
    static QString defaultDirectory();
    // FNV-1a 64 of the UTF-8 bytes, lowercase hexadecimal without leading zeros.
    static QString hashOf(const QString &text);

    QString directory() const { return _directory; }
    // For tests: another folder for the lookups from now on.
    void setDirectory(QString directory) { _directory = std::move(directory); }
    // For the downloads started from now on (Timings::videoTransferTimeout).
    void setTransferTimeout(std::chrono::milliseconds timeout) { _transferTimeout = timeout; }
    // The file of the video at that address (its text as given).
    QString pathOf(const QString &url) const;
    // Whether the host can play background videos; no without a facility.
    bool canPlay() const;

    // The local file of the video at url, downloaded first when it is not
    // there. Throws BackgroundVideoError.
    QCoro::Task<QString> localFile(QString url);

private:
    class Download;

    // Creates the folder 0700, or narrows an existing one to 0700; false
    // when it cannot be made.
    bool _ensureDirectory(QString *error) const;
    std::shared_ptr<Download> _start(const QString &url, const QString &path);
    void _finish(const std::shared_ptr<Download> &download);

    QString _directory;
    VideoPlayer *_videoPlayer;
    std::chrono::milliseconds _transferTimeout;
    QNetworkAccessManager *_network;
    QHash<QString, std::shared_ptr<Download>> _downloads; // by path
};
