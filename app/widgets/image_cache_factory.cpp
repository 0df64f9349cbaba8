/*
 * Builds network managers that each own a disk cache with the folder and byte limit given at
 * construction.
 */
#include "widgets/image_cache_factory.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QStandardPaths>

ImageCacheFactory::ImageCacheFactory(QString cacheDirectory, qint64 maximumBytes)
    : _directory(std::move(cacheDirectory))
    , _maximumBytes(maximumBytes)
{
}

QNetworkAccessManager *ImageCacheFactory::create(QObject *parent)
{
    auto *manager = new QNetworkAccessManager(parent);
    // The cache is a child of the manager and the manager of parent, so deleting parent frees
    // both.
    auto *cache = new QNetworkDiskCache(manager);
    cache->setCacheDirectory(_directory);
    cache->setMaximumCacheSize(_maximumBytes);
    manager->setCache(cache);
    return manager;
}

QString ImageCacheFactory::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
}
