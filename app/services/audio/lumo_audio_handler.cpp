/*
 * Carries playback news out to the system's media session and system commands back to the engine's
 * callbacks. Commands publish no playing state themselves: after play or pause the controls change
 * only once updatePlaybackState is called.
 */
#include "services/audio/lumo_audio_handler.h"

#include "utils/log.h"

using namespace Qt::StringLiterals;

namespace {

// A cover address that is not a complete URI (no scheme, bad characters)
// gives no artwork rather than a broken one.
std::optional<QUrl> artUriOf(const QString &coverUrl)
{
    // StrictMode rejects bad characters that the default mode would repair. A relative address
    // such as "/covers/1.jpg" is still valid, so the scheme needs its own test.
    const QUrl url(coverUrl, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

void call(const std::function<void()> &callback)
{
    // Calling an empty std::function throws std::bad_function_call.
    if (callback)
        callback();
}

} // namespace

void LumoAudioHandler::updatePlaybackState(bool playing, qint64 positionMs)
{
    qCInfo(lcPlayback).noquote() << u"[LumoAudioHandler] updatePlaybackState: playing="_s
            + (playing ? u"true"_s : u"false"_s);
    MediaPlaybackState state;
    // The order matters: compactControlIndices below are positions in this list.
    state.controls = {MediaControl::skipToPrevious, playing ? MediaControl::pause : MediaControl::play,
                      MediaControl::skipToNext};
    state.systemActions = {MediaAction::seek, MediaAction::seekForward, MediaAction::seekBackward};
    state.compactControlIndices = {0, 1, 2};
    state.processingState = ProcessingState::ready;
    state.playing = playing;
    state.positionMs = positionMs;
    publishPlaybackState(state);
}

void LumoAudioHandler::setCurrentMedia(const QString &coverUrl, const QString &artist,
                                       std::optional<qint64> durationMs, const QString &title)
{
    qCInfo(lcPlayback).noquote() << u"[LumoAudioHandler] setCurrentMedia: "_s + title + u" - "_s + artist;
    MediaItem item;
    item.id = title;
    item.title = title;
    item.artist = artist;
    item.durationMs = durationMs;
    item.artUri = artUriOf(coverUrl);
    publishMediaItem(item);
}

void LumoAudioHandler::play()
{
    call(onPlay);
}

void LumoAudioHandler::pause()
{
    call(onPause);
}

void LumoAudioHandler::skipToNext()
{
    call(onSkipToNext);
}

void LumoAudioHandler::skipToPrevious()
{
    call(onSkipToPrevious);
}

void LumoAudioHandler::seek(qint64 positionMs)
{
    if (onSeek)
        onSeek(positionMs);
}

QCoro::Task<> LumoAudioHandler::onTaskRemoved()
{
    qCInfo(lcPlayback).noquote() << u"[LumoAudioHandler] onTaskRemoved — 알림 스와이프 dismiss"_s;
    // Runs to its end before the stopped state is published.
    call(onDismiss);
    co_await stop();
}

QCoro::Task<> LumoAudioHandler::stop()
{
    // Published before the base class stops. The qualified call below is needed, as a plain stop()
    // would call itself.
    publishPlaybackState(stoppedState());
    co_await MediaSessionHandler::stop();
}
