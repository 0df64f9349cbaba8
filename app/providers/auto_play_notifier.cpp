#include "providers/auto_play_notifier.h"

void AutoPlayNotifier::resetTimer()
{
    // Nothing counts yet; the countdown restarts here once it exists.
}

void AutoPlayNotifier::finish()
{
    if (_completed)
        return;
    _completed = true;
    Q_EMIT completedChanged(true);
}
