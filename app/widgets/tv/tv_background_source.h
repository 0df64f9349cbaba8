#pragma once

#include "services/background/background_video_cache.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

// The video side of one background view: for a video URL it finds the local
// file (through the video cache it is given) that the view's player plays.
// Each change of the parameters raises a generation; a lookup that ends for
// an older one, or after the view has gone, is dropped. While the parameters
// say image, there is no file. When the host cannot play video (the cache
// says so, or there is no cache) nothing is looked up and the view stays
// black.
class TvBackgroundSource : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(BackgroundVideoCache *cache READ cache WRITE setCache NOTIFY cacheChanged)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(bool isVideo READ isVideo WRITE setIsVideo NOTIFY isVideoChanged)
    // The file URL for the player; empty until the current video is local.
    Q_PROPERTY(QUrl localFile READ localFile NOTIFY localFileChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY localFileChanged)

public:
    explicit TvBackgroundSource(QObject *parent = nullptr);
    explicit TvBackgroundSource(BackgroundVideoCache &cache, QObject *parent = nullptr);
    ~TvBackgroundSource() override;

    BackgroundVideoCache *cache() const { return _cache; }
    void setCache(BackgroundVideoCache *cache);
    QString url() const { return _url; }
    void setUrl(const QString &url);
    bool isVideo() const { return _isVideo; }
    void setIsVideo(bool isVideo);
    QUrl localFile() const { return _localFile; }
    bool ready() const { return !_localFile.isEmpty(); }
    int generation() const { return _generation; }
    // The view's player failed on the current file.
    Q_INVOKABLE void reportPlayerError(const QString &reason) const;

    // Parameters set once at creation are taken together (no lookup for the
    // first of them alone).
    void classBegin() override;
    void componentComplete() override;

Q_SIGNALS:
    void cacheChanged();
    void urlChanged();
    void isVideoChanged();
    void localFileChanged();

private:
    void _restart();
    void _setLocalFile(const QUrl &file);
    QCoro::Task<> _prepare(int generation, QString url);

    QPointer<BackgroundVideoCache> _cache;
    QString _url;
    bool _isVideo = false;
    QUrl _localFile;
    int _generation = 0;
    bool _building = false;
};
