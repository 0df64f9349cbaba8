/*
 * Turns the cache, URL and video flag into a local file URL for the player. Each setter stores its
 * value, emits its signal and calls _restart(), which clears the old file and, for a playable
 * video, starts the coroutine _prepare(). Its result reaches the properties through
 * _setLocalFile() only if no later restart has raised _generation.
 */
#include "widgets/tv/tv_background_source.h"

#include "utils/async.h"
#include "utils/log.h"

#include <QPointer>

TvBackgroundSource::TvBackgroundSource(QObject *parent)
    : QObject(parent)
{
}

TvBackgroundSource::TvBackgroundSource(BackgroundVideoCache &cache, QObject *parent)
    : QObject(parent)
    , _cache(&cache)
{
}

TvBackgroundSource::~TvBackgroundSource() = default;

void TvBackgroundSource::setCache(BackgroundVideoCache *cache)
{
    if (cache == _cache)
        return;
    _cache = cache;
    Q_EMIT cacheChanged();
    _restart();
}

void TvBackgroundSource::setUrl(const QString &url)
{
    if (url == _url)
        return;
    _url = url;
    Q_EMIT urlChanged();
    _restart();
}

void TvBackgroundSource::setIsVideo(bool isVideo)
{
    if (isVideo == _isVideo)
        return;
    _isVideo = isVideo;
    Q_EMIT isVideoChanged();
    _restart();
}

void TvBackgroundSource::classBegin()
{
    _building = true;
}

void TvBackgroundSource::componentComplete()
{
    _building = false;
    _restart();
}

void TvBackgroundSource::_restart()
{
    // Setters called between classBegin() and componentComplete() still store and signal, but
    // start nothing.
    if (_building)
        return;
    // Whatever runs for the old parameters is dropped, and their player goes
    // with the file it played.
    ++_generation;
    _setLocalFile({});
    if (!_isVideo || _url.isEmpty())
        return;
    // The QPointer also reads null once the cache has been destroyed.
    if (!_cache || !_cache->canPlay()) {
        qCWarning(lcUi).noquote() << QStringLiteral("[TvBg] 비디오 초기화 실패: 비디오를 재생할 수 없는 환경입니다");
        return;
    }
    fireAndLog(lcUi, _prepare(_generation, _url), QStringLiteral("[TvBg] 비디오 초기화 실패: "));
}

// The URL is taken by value because _url may change while the coroutine is suspended.
QCoro::Task<> TvBackgroundSource::_prepare(int generation, QString url)
{
    QPointer<TvBackgroundSource> self(this);
    QString path;
    try {
        path = co_await _cache->localFile(url);
    } catch (const std::exception &error) {
        if (self && generation == _generation)
            qCWarning(lcUi).noquote() << QStringLiteral("[TvBg] 비디오 초기화 실패: ") + QString::fromUtf8(error.what());
        co_return;
    }
    // self is tested first, since reading _generation needs a live object. If the URL changes
    // during lookup 1, _generation becomes 2 and result 1 is dropped.
    if (!self || generation != _generation)
        co_return;
    _setLocalFile(QUrl::fromLocalFile(path));
}

void TvBackgroundSource::reportPlayerError(const QString &reason) const
{
    qCWarning(lcUi).noquote() << QStringLiteral("[TvBg] 비디오 초기화 실패: ") + reason;
}

void TvBackgroundSource::_setLocalFile(const QUrl &file)
{
    if (file == _localFile)
        return;
    _localFile = file;
    Q_EMIT localFileChanged();
}
