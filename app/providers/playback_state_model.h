#pragma once

#include "models/playback_models.h"
#include "providers/playlist_model.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the player screens bind to. The engine publishes a whole
// PlaybackState on every change, position ticks included; update() compares
// it field by field with the last one, so each property's signal fires only
// when that value changed and a tick re-evaluates only the bindings on the
// position.
//
// Optional texts read as empty when absent. repeatMode is the ordinal of
// PlayRepeatMode (none 0, one 1, all 2). The current* properties describe
// the song at songIndex and are empty (hasCurrentSong false) when the index
// is past the queue; currentHasLyrics is undefined when the server did not
// say, else a bool.
class PlaybackStateModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the playback engine")
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(int songIndex READ songIndex NOTIFY songIndexChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool shuffleMode READ shuffleMode NOTIFY shuffleModeChanged)
    Q_PROPERTY(int repeatMode READ repeatMode NOTIFY repeatModeChanged)
    Q_PROPERTY(bool isLoadingStream READ isLoadingStream NOTIFY isLoadingStreamChanged)
    Q_PROPERTY(int playedSeconds READ playedSeconds NOTIFY playedSecondsChanged)
    Q_PROPERTY(int totalSeconds READ totalSeconds NOTIFY totalSecondsChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool isLoadingLyrics READ isLoadingLyrics NOTIFY isLoadingLyricsChanged)
    Q_PROPERTY(QString lyricsError READ lyricsError NOTIFY lyricsErrorChanged)
    Q_PROPERTY(bool subscriptionExpired READ subscriptionExpired NOTIFY subscriptionExpiredChanged)
    Q_PROPERTY(bool networkDisconnected READ networkDisconnected NOTIFY networkDisconnectedChanged)
    Q_PROPERTY(QString currentLumolistName READ currentLumolistName NOTIFY currentLumolistNameChanged)
    Q_PROPERTY(bool hasCurrentSong READ hasCurrentSong NOTIFY hasCurrentSongChanged)
    Q_PROPERTY(QString currentSongId READ currentSongId NOTIFY currentSongIdChanged)
    Q_PROPERTY(QString currentTitle READ currentTitle NOTIFY currentTitleChanged)
    Q_PROPERTY(QString currentArtist READ currentArtist NOTIFY currentArtistChanged)
    Q_PROPERTY(QString currentCoverUrl READ currentCoverUrl NOTIFY currentCoverUrlChanged)
    Q_PROPERTY(QString currentDuration READ currentDuration NOTIFY currentDurationChanged)
    Q_PROPERTY(QString currentLyrics READ currentLyrics NOTIFY currentLyricsChanged)
    Q_PROPERTY(QVariant currentHasLyrics READ currentHasLyrics NOTIFY currentHasLyricsChanged)
    Q_PROPERTY(QStringList currentTags READ currentTags NOTIFY currentTagsChanged)
    Q_PROPERTY(int remainingSongs READ remainingSongs NOTIFY remainingSongsChanged)
    Q_PROPERTY(int queueLength READ queueLength NOTIFY queueLengthChanged)
    Q_PROPERTY(PlaylistModel *queue READ queue CONSTANT)

public:
    explicit PlaybackStateModel(QObject *parent = nullptr);
    ~PlaybackStateModel() override;

    // Every value is stored before the first signal goes out, so a handler
    // reading other properties sees the new state as a whole. The queue model
    // is brought up to date first.
    void update(const PlaybackState &state);

    bool isPlaying() const { return _isPlaying; }
    int songIndex() const { return _songIndex; }
    double progress() const { return _progress; }
    bool shuffleMode() const { return _shuffleMode; }
    int repeatMode() const { return _repeatMode; }
    bool isLoadingStream() const { return _isLoadingStream; }
    int playedSeconds() const { return _playedSeconds; }
    int totalSeconds() const { return _totalSeconds; }
    QString errorMessage() const { return _errorMessage; }
    bool isLoadingLyrics() const { return _isLoadingLyrics; }
    QString lyricsError() const { return _lyricsError; }
    bool subscriptionExpired() const { return _subscriptionExpired; }
    bool networkDisconnected() const { return _networkDisconnected; }
    QString currentLumolistName() const { return _currentLumolistName; }
    bool hasCurrentSong() const { return _hasCurrentSong; }
    QString currentSongId() const { return _currentSongId; }
    QString currentTitle() const { return _currentTitle; }
    QString currentArtist() const { return _currentArtist; }
    QString currentCoverUrl() const { return _currentCoverUrl; }
    QString currentDuration() const { return _currentDuration; }
    QString currentLyrics() const { return _currentLyrics; }
    QVariant currentHasLyrics() const { return _currentHasLyrics ? QVariant(*_currentHasLyrics) : QVariant(); }
    QStringList currentTags() const { return _currentTags; }
    int remainingSongs() const { return _remainingSongs; }
    int queueLength() const { return _queueLength; }
    PlaylistModel *queue() const { return _queue; }

Q_SIGNALS:
    void isPlayingChanged();
    void songIndexChanged();
    void progressChanged();
    void shuffleModeChanged();
    void repeatModeChanged();
    void isLoadingStreamChanged();
    void playedSecondsChanged();
    void totalSecondsChanged();
    void errorMessageChanged();
    void isLoadingLyricsChanged();
    void lyricsErrorChanged();
    void subscriptionExpiredChanged();
    void networkDisconnectedChanged();
    void currentLumolistNameChanged();
    void hasCurrentSongChanged();
    void currentSongIdChanged();
    void currentTitleChanged();
    void currentArtistChanged();
    void currentCoverUrlChanged();
    void currentDurationChanged();
    void currentLyricsChanged();
    void currentHasLyricsChanged();
    void currentTagsChanged();
    void remainingSongsChanged();
    void queueLengthChanged();

private:
    // The defaults are those of an empty PlaybackState.
    bool _isPlaying = false;
    int _songIndex = 0;
    double _progress = 0.0;
    bool _shuffleMode = false;
    int _repeatMode = 0;
    bool _isLoadingStream = false;
    int _playedSeconds = 0;
    int _totalSeconds = 0;
    QString _errorMessage;
    bool _isLoadingLyrics = false;
    QString _lyricsError;
    bool _subscriptionExpired = false;
    bool _networkDisconnected = false;
    QString _currentLumolistName;
    bool _hasCurrentSong = false;
    QString _currentSongId;
    QString _currentTitle;
    QString _currentArtist;
    QString _currentCoverUrl;
    QString _currentDuration;
    QString _currentLyrics;
    std::optional<bool> _currentHasLyrics;
    QStringList _currentTags;
    int _remainingSongs = 0;
    int _queueLength = 0;
    PlaylistModel *const _queue;
};
