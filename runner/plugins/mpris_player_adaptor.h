#pragma once

#include "platform/media_session.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QPointer>
#include <QVariantMap>

// The transport controls on the bus. Everything shown is read from what the
// handler published; every command goes to the handler. The desktop learns
// of a change through PropertiesChanged, sent only for the values that
// changed.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(qlonglong Position READ position)
    // Speed and loudness are not the desktop's to change: the shop sets its
    // volume on the amplifier. Writes are accepted and ignored.
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    MprisPlayerAdaptor(QObject *object, MediaSessionHandler *handler, QDBusConnection bus, QString objectPath);

    QString playbackStatus() const;
    QVariantMap metadata() const;
    qlonglong position() const;
    double rate() const { return 1.0; }
    void setRate(double) {}
    double volume() const { return 1.0; }
    void setVolume(double) {}
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canPause() const { return canPlay(); }
    bool canSeek() const;
    bool canControl() const { return true; }

public Q_SLOTS:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    // Stop pauses: the handler's own stop only marks the session stopped and
    // would leave the music playing, and emptying the queue (what dismissing
    // the player does) is too much for a stop button.
    void Stop();
    void Play();
    void Seek(qlonglong offsetUs);
    void SetPosition(const QDBusObjectPath &trackId, qlonglong positionUs);
    // Only the server chooses what plays.
    void OpenUri(const QString &) {}

Q_SIGNALS:
    // The position jumped; the desktop moves it on by itself otherwise.
    void Seeked(qlonglong Position);

private:
    QVariantMap announcedProperties() const;
    void announceChanges();

    QPointer<MediaSessionHandler> _handler;
    QDBusConnection _bus;
    QString _objectPath;
    QVariantMap _announced;
};
