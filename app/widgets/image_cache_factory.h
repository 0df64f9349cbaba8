#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QString>

// Gives the QML engine's network access (images above all) a disk cache, so
// covers survive a restart. The engine calls create() from its loader
// threads; every manager gets its own cache object on the shared folder.
class ImageCacheFactory : public QQmlNetworkAccessManagerFactory {
public:
    explicit ImageCacheFactory(QString cacheDirectory, qint64 maximumBytes = 100 * 1024 * 1024);

    QNetworkAccessManager *create(QObject *parent) override;

    // The default folder: "images" under the application's cache location.
    static QString defaultDirectory();

private:
    const QString _directory;
    const qint64 _maximumBytes;
};
