#include "providers/tv_background_notifier.h"

TvBackgroundNotifier::TvBackgroundNotifier(QObject *parent)
    : QObject(parent)
{
}

QCoro::Task<> TvBackgroundNotifier::fetchBackgrounds()
{
    co_return;
}

QCoro::Task<> TvBackgroundNotifier::selectBackground(TvBackground background)
{
    _setState(_state.copyWith({.selectedBackgroundId = background.backgroundId,
                               .selectedBackgroundUrl = background.imageUrl,
                               .selectedMediaType = background.mediaType}));
    co_return;
}

QCoro::Task<> TvBackgroundNotifier::clearSelection()
{
    _setState(_state.copyWith({.clearSelection = true}));
    co_return;
}

void TvBackgroundNotifier::_setState(TvBackgroundState state)
{
    const TvBackgroundState previous = std::exchange(_state, std::move(state));
    Q_EMIT stateChanged(previous, _state);
}
