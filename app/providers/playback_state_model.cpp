/*
 * Turns each published PlaybackState into stored property values and the change signals that
 * belong to them. update() first stores the differing values and remembers their signals, then
 * updates the queue model, and emits the remembered signals last. The properties of the current
 * song are derived from the state on each call, not carried over from the previous one.
 */
#include "providers/playback_state_model.h"

#include <QVarLengthArray>

// The queue model is a QObject child, so it is deleted with this object and its pointer stays
// constant.
PlaybackStateModel::PlaybackStateModel(QObject *parent)
    : QObject(parent)
    , _queue(new PlaylistModel(this))
{
}

PlaybackStateModel::~PlaybackStateModel() = default;

void PlaybackStateModel::update(const PlaybackState &state)
{
    using Notify = void (PlaybackStateModel::*)();
    // There are 25 assign calls below, so the 32 inline slots hold even a change of everything
    // without a heap allocation.
    QVarLengthArray<Notify, 32> changed;
    // T is deduced from both the member and the value, so the two types must match exactly; hence
    // the int() casts and the value_or(QString()) calls below.
    const auto assign = [&changed]<typename T>(T &member, const T &value, Notify notify) {
        if (member == value)
            return;
        member = value;
        changed.append(notify);
    };

    assign(_isPlaying, state.isPlaying, &PlaybackStateModel::isPlayingChanged);
    assign(_songIndex, state.songIndex, &PlaybackStateModel::songIndexChanged);
    assign(_progress, state.progress, &PlaybackStateModel::progressChanged);
    assign(_shuffleMode, state.shuffleMode, &PlaybackStateModel::shuffleModeChanged);
    assign(_repeatMode, int(state.repeatMode), &PlaybackStateModel::repeatModeChanged);
    assign(_isLoadingStream, state.isLoadingStream, &PlaybackStateModel::isLoadingStreamChanged);
    assign(_playedSeconds, state.playedSeconds, &PlaybackStateModel::playedSecondsChanged);
    assign(_totalSeconds, state.totalSeconds, &PlaybackStateModel::totalSecondsChanged);
    assign(_errorMessage, state.errorMessage.value_or(QString()), &PlaybackStateModel::errorMessageChanged);
    assign(_isLoadingLyrics, state.isLoadingLyrics, &PlaybackStateModel::isLoadingLyricsChanged);
    assign(_lyricsError, state.lyricsError.value_or(QString()), &PlaybackStateModel::lyricsErrorChanged);
    assign(_subscriptionExpired, state.subscriptionExpired, &PlaybackStateModel::subscriptionExpiredChanged);
    assign(_networkDisconnected, state.networkDisconnected, &PlaybackStateModel::networkDisconnectedChanged);
    assign(_currentLumolistName, state.currentLumolistName.value_or(QString()),
           &PlaybackStateModel::currentLumolistNameChanged);

    const std::optional<Song> current = state.currentSong();
    // A default Song stands in when there is no current one, so the fields below fall back to its
    // defaults. Going from one song to another by the same artist changes the id but leaves
    // currentArtistChanged silent.
    const Song song = current.value_or(Song());
    assign(_hasCurrentSong, current.has_value(), &PlaybackStateModel::hasCurrentSongChanged);
    assign(_currentSongId, song.id, &PlaybackStateModel::currentSongIdChanged);
    assign(_currentTitle, song.title, &PlaybackStateModel::currentTitleChanged);
    assign(_currentArtist, song.artist, &PlaybackStateModel::currentArtistChanged);
    assign(_currentCoverUrl, song.coverUrl, &PlaybackStateModel::currentCoverUrlChanged);
    assign(_currentDuration, song.duration, &PlaybackStateModel::currentDurationChanged);
    assign(_currentLyrics, song.lyrics.value_or(QString()), &PlaybackStateModel::currentLyricsChanged);
    // Compared as an optional, so going from unknown to false counts as a change.
    assign(_currentHasLyrics, song.hasLyrics, &PlaybackStateModel::currentHasLyricsChanged);
    assign(_currentTags, song.tags, &PlaybackStateModel::currentTagsChanged);
    assign(_remainingSongs, state.remainingSongs(), &PlaybackStateModel::remainingSongsChanged);
    assign(_queueLength, int(state.playlist.size()), &PlaybackStateModel::queueLengthChanged);

    // The queue model emits its own row signals here, when the values above are already stored; a
    // handler of those signals reads the new songIndex and queueLength.
    _queue->update(state.playlist, state.songIndex);
    for (Notify notify : changed)
        Q_EMIT (this->*notify)();
}
