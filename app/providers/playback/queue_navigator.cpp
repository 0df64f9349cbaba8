#include "providers/playback/queue_navigator.h"

#include "providers/playback/queue_editor.h"
#include "providers/playback/song_starter.h"
#include "providers/playback/track_switch.h"
#include "utils/async.h"
#include "utils/log.h"

#include <QPointer>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

QueueNavigator::QueueNavigator(const PlaybackState &state, SongStarter &starter, TrackSwitch &trackSwitch,
                               QueueEditor &queue, Hooks hooks, QObject *parent)
    : QObject(parent)
    , _state(state)
    , _starter(starter)
    , _trackSwitch(trackSwitch)
    , _queue(queue)
    , _hooks(std::move(hooks))
{
}

// The opening of a move to another song: a start still on its way drops out
// and the player stops. False when the queue is empty or the engine (with
// its navigator) went during the stop.
QCoro::Task<bool> QueueNavigator::_beginSwitch(const char *logLine)
{
    if (_state.playlist.isEmpty())
        co_return false;
    QPointer<QueueNavigator> self(this);
    if (logLine)
        qCInfo(lcPlayback) << logLine;
    _starter.overtake();
    co_await _trackSwitch.stopPlayer();
    co_return self && !_state.playlist.isEmpty();
}

// The song at index becomes the current one and starts from its beginning;
// with trim, the songs played long ago leave the queue first.
void QueueNavigator::_startFromTheTop(int index, bool trim)
{
    _hooks.publish([&](PlaybackState &next) {
        next.songIndex = index;
        next.progress = 0.0;
        next.playedSeconds = 0;
    });
    if (trim)
        _queue.trimPlayed();
    _hooks.startSong();
}

QCoro::Task<> QueueNavigator::next()
{
    const bool switching = co_await _beginSwitch("[Playback] 다음 곡으로 이동");
    if (!switching)
        co_return;
    const int length = int(_state.playlist.size());

    if (_state.repeatMode == PlayRepeatMode::one) {
        _startFromTheTop(_state.songIndex, false);
    } else if (_state.shuffleMode) {
        QRandomGenerator random = QRandomGenerator::securelySeeded();
        int next = int(random.bounded(length));
        while (next == _state.songIndex && length > 1)
            next = int(random.bounded(length));
        _startFromTheTop(next, true);
    } else if (_state.songIndex + 1 >= length) {
        _startFromTheTop(0, false);
    } else {
        _startFromTheTop(_state.songIndex + 1, true);
    }
}

QCoro::Task<> QueueNavigator::previous()
{
    const bool switching = co_await _beginSwitch("[Playback] 이전 곡으로 이동");
    if (!switching)
        co_return;
    const int length = int(_state.playlist.size());
    _startFromTheTop((_state.songIndex + length - 1) % length, false);
}

void QueueNavigator::queueEnded()
{
    const int length = int(_state.playlist.size());
    if (length == 0)
        return;
    if (_state.repeatMode == PlayRepeatMode::one) {
        _startFromTheTop(_state.songIndex, false);
        return;
    }
    _hooks.publish([&](PlaybackState &next) {
        next.songIndex = (_state.songIndex + 1) % length;
        next.progress = 0.0;
        next.playedSeconds = 0;
    });
    fireAndLog(lcPlayback, _queue.extendWithSimilar(), u"[Playback] 유사곡 추가 실패 (무시): "_s);
    _hooks.startSong();
}

QCoro::Task<> QueueNavigator::play(int index)
{
    if (index < 0 || index >= _state.playlist.size())
        co_return;
    const QString chosenId = _state.playlist.at(index).id;
    const bool switching = co_await _beginSwitch(nullptr);
    if (!switching)
        co_return;
    // Other edits run during the stop: a removal before the chosen song
    // moves it one place up. Anywhere else it is not the one chosen any more
    // (the queue was replaced or the song removed), and whoever changed the
    // queue started what plays now.
    for (const int candidate : {index, index - 1}) {
        if (candidate >= 0 && candidate < _state.playlist.size() && _state.playlist.at(candidate).id == chosenId) {
            _startFromTheTop(candidate, true);
            co_return;
        }
    }
}
