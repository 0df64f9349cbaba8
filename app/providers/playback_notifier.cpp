#include "providers/playback_notifier.h"

#include "utils/log.h"

QCoro::Task<> PlaybackNotifier::stopPlayback()
{
    qCInfo(lcPlayback) << "[Playback] 재생 중인 곡 없음: 정지할 것 없음";
    co_return;
}

void PlaybackNotifier::setPlaying(bool playing)
{
    if (_isPlaying == playing)
        return;
    _isPlaying = playing;
    Q_EMIT playingChanged(playing);
}

QCoro::Task<> PlaybackNotifier::pause()
{
    setPlaying(false);
    co_return;
}
