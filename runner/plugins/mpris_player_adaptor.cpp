#include "plugins/mpris_player_adaptor.h"

#include <QDBusMessage>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// An object path allows only [A-Za-z0-9_] in its elements, while the item's
// id is free text; its UTF-8 bytes in hex always fit, and equal ids give equal
// paths.
QDBusObjectPath trackIdOf(const MediaItem &item)
{
    const QString hex = QString::fromLatin1(item.id.toUtf8().toHex());
    return QDBusObjectPath(u"/org/lumomusic/track/"_s + (hex.isEmpty() ? u"none"_s : hex));
}

constexpr qint64 usPerMs = 1000;

} // namespace

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject *object, MediaSessionHandler *handler, QDBusConnection bus,
                                       QString objectPath)
    : QDBusAbstractAdaptor(object)
    , _handler(handler)
    , _bus(std::move(bus))
    , _objectPath(std::move(objectPath))
{
    _announced = announcedProperties();
    connect(handler, &MediaSessionHandler::mediaItemChanged, this, &MprisPlayerAdaptor::announceChanges);
    connect(handler, &MediaSessionHandler::playbackStateChanged, this, &MprisPlayerAdaptor::announceChanges);
    connect(handler, &MediaSessionHandler::positionJumped, this,
            [this](qint64 positionMs) { Q_EMIT Seeked(qlonglong(positionMs * usPerMs)); });
}

QString MprisPlayerAdaptor::playbackStatus() const
{
    if (!_handler)
        return u"Stopped"_s;
    const MediaPlaybackState state = _handler->playbackState();
    if (state.playing)
        return u"Playing"_s;
    return state.processingState == ProcessingState::idle ? u"Stopped"_s : u"Paused"_s;
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    const std::optional<MediaItem> item = _handler ? _handler->mediaItem() : std::nullopt;
    if (!item)
        return {{u"mpris:trackid"_s, QVariant::fromValue(QDBusObjectPath(u"/org/mpris/MediaPlayer2/TrackList/NoTrack"_s))}};
    QVariantMap metadata{
        {u"mpris:trackid"_s, QVariant::fromValue(trackIdOf(*item))},
        {u"xesam:title"_s, item->title},
        {u"xesam:artist"_s, QStringList{item->artist}},
    };
    if (item->durationMs)
        metadata.insert(u"mpris:length"_s, qlonglong(*item->durationMs * usPerMs));
    if (item->artUri)
        metadata.insert(u"mpris:artUrl"_s, item->artUri->toString());
    return metadata;
}

qlonglong MprisPlayerAdaptor::position() const
{
    return _handler ? _handler->currentPositionMs() * usPerMs : 0;
}

bool MprisPlayerAdaptor::canGoNext() const
{
    return _handler && _handler->playbackState().controls.contains(MediaControl::skipToNext);
}

bool MprisPlayerAdaptor::canGoPrevious() const
{
    return _handler && _handler->playbackState().controls.contains(MediaControl::skipToPrevious);
}

bool MprisPlayerAdaptor::canPlay() const
{
    return _handler && _handler->mediaItem().has_value();
}

// Without a length the desktop cannot draw a position bar, and a seek past the
// end could not be told apart.
bool MprisPlayerAdaptor::canSeek() const
{
    if (!_handler || !_handler->playbackState().systemActions.contains(MediaAction::seek))
        return false;
    const std::optional<MediaItem> item = _handler->mediaItem();
    return item && item->durationMs;
}

void MprisPlayerAdaptor::Next()
{
    if (_handler)
        _handler->skipToNext();
}

void MprisPlayerAdaptor::Previous()
{
    if (_handler)
        _handler->skipToPrevious();
}

void MprisPlayerAdaptor::Pause()
{
    if (_handler)
        _handler->pause();
}

void MprisPlayerAdaptor::PlayPause()
{
    if (!_handler)
        return;
    if (_handler->playbackState().playing)
        _handler->pause();
    else
        _handler->play();
}

void MprisPlayerAdaptor::Stop()
{
    Pause();
}

void MprisPlayerAdaptor::Play()
{
    if (_handler)
        _handler->play();
}

// The desktop's rule: before the start means the start, past the end means the
// next song.
void MprisPlayerAdaptor::Seek(qlonglong offsetUs)
{
    if (!canSeek())
        return;
    const qint64 target = std::max<qint64>(0, _handler->currentPositionMs() + offsetUs / usPerMs);
    if (target > *_handler->mediaItem()->durationMs)
        _handler->skipToNext();
    else
        _handler->seek(target);
}

// A position meant for the song before (the desktop asked while the song
// changed) or outside the song is dropped.
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &trackId, qlonglong positionUs)
{
    if (!canSeek())
        return;
    const MediaItem item = *_handler->mediaItem();
    const qint64 target = positionUs / usPerMs;
    if (trackId != trackIdOf(item) || target < 0 || target > *item.durationMs)
        return;
    _handler->seek(target);
}

// Position is left out: the desktop moves it on by itself while playing, as
// the interface intends, and hears of jumps through Seeked.
QVariantMap MprisPlayerAdaptor::announcedProperties() const
{
    return {
        {u"PlaybackStatus"_s, playbackStatus()}, {u"Metadata"_s, metadata()},
        {u"CanGoNext"_s, canGoNext()},           {u"CanGoPrevious"_s, canGoPrevious()},
        {u"CanPlay"_s, canPlay()},               {u"CanPause"_s, canPause()},
        {u"CanSeek"_s, canSeek()},
    };
}

void MprisPlayerAdaptor::announceChanges()
{
    const QVariantMap current = announcedProperties();
    QVariantMap changed;
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        if (_announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    _announced = current;
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(_objectPath, u"org.freedesktop.DBus.Properties"_s,
                                                     u"PropertiesChanged"_s);
    signal << u"org.mpris.MediaPlayer2.Player"_s << changed << QStringList();
    _bus.send(signal);
}
