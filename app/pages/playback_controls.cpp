/*
 * Starts the engine's transport coroutines for a view and logs their failures. Each call reads
 * _playback afresh and does nothing while it is null, so the buttons may be pressed before a
 * subclass has set the engine.
 */
#include "pages/playback_controls.h"

#include "providers/playback_notifier.h"
#include "utils/async.h"
#include "utils/log.h"

using namespace Qt::StringLiterals;

PlaybackControls::PlaybackControls(QString logTag, QObject *parent)
    : QObject(parent)
    , _logTag(std::move(logTag))
{
}

PlaybackControls::~PlaybackControls() = default;

void PlaybackControls::togglePlay()
{
    if (_playback)
        fireAndLog(lcPlayback, _playback->togglePlay(), _logTag + u" 재생/일시정지 실패 (무시): "_s);
}

void PlaybackControls::nextSong()
{
    if (_playback)
        fireAndLog(lcPlayback, _playback->nextSong(), _logTag + u" 다음 곡 재생 실패 (무시): "_s);
}

void PlaybackControls::prevSong()
{
    if (_playback)
        fireAndLog(lcPlayback, _playback->prevSong(), _logTag + u" 이전 곡 재생 실패 (무시): "_s);
}
