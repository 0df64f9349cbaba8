#include "providers/auto_play_notifier.h"

#include "providers/playback_notifier.h"
#include "utils/async.h"
#include "utils/log.h"
#include "utils/clock.h"

#include <QGuiApplication>

using namespace Qt::StringLiterals;

AutoPlayNotifier::AutoPlayNotifier(AutoPlayEnvironment environment, QObject *parent)
    : QObject(parent)
    , _playback(&environment.playback)
    , _delay(environment.delay)
    , _timer(environment.clock.createTimer(Clock::Repeat::once))
{
    connect(_timer.get(), &Timer::timeout, this, &AutoPlayNotifier::_onTimeout);
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, &AutoPlayNotifier::onApplicationStateChanged);
    if (environment.enabled)
        _startTimer();
    else
        _complete();
}

// The timer goes with the notifier, and with it the countdown; Qt drops the
// lifecycle connection.
AutoPlayNotifier::~AutoPlayNotifier() = default;

void AutoPlayNotifier::resetTimer()
{
    if (!_state.completed)
        _startTimer();
}

void AutoPlayNotifier::discard()
{
    _discarded = true;
    _timer->stop();
}

void AutoPlayNotifier::onApplicationStateChanged(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        if (!_state.completed)
            _startTimer();
        break;
    case Qt::ApplicationInactive:
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        // Another window has the focus, or the application is in the
        // background: cancelled, not finished; the return starts a full
        // countdown.
        _timer->stop();
        break;
    }
}

void AutoPlayNotifier::_startTimer()
{
    _timer->stop();
    if (!_state.completed && !_discarded)
        _timer->start(_delay);
}

void AutoPlayNotifier::_onTimeout()
{
    if (_state.completed || _discarded)
        return;
    // Music that already plays (a restored queue) needs no start; the
    // decision is made all the same.
    const bool playing = _playback && _playback->isPlaying();
    _complete();
    if (!playing && _playback)
        fireAndLog(lcPlayback, _playback->startAutoPlay(), u"[AutoPlay] 자동 재생 시작 실패 (무시): "_s);
}

void AutoPlayNotifier::_complete()
{
    if (_state.completed)
        return;
    _state.completed = true;
    Q_EMIT completedChanged(true);
}
