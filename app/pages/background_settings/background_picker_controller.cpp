/*
 * Turns the background notifier's state into one row per category with a card list each, and hands
 * the user's choices back to that notifier. Both ways to set the controller up end in _attach(),
 * which ties the notifier's state changes to _refresh(). The getters keep no copy of their own and
 * read the notifier's state when called. Choosing, clearing and fetching are started without
 * waiting, so their outcome reaches the screen as another state change.
 */
#include "pages/background_settings/background_picker_controller.h"

#include "config/app_router.h"
#include "providers/tv_background_notifier.h"
#include "utils/async.h"
#include "utils/log.h"

using namespace Qt::StringLiterals;

namespace {

// With no selection the optional is empty and equals no id, so every card comes out unselected.
QList<BackgroundChoice> cardRowsOf(const QList<TvBackground> &backgrounds, const std::optional<QString> &selectedId)
{
    QList<BackgroundChoice> rows;
    for (const TvBackground &background : backgrounds) {
        rows << BackgroundChoice{background.backgroundId, background.title, background.cardImageUrl(),
                               selectedId == background.backgroundId};
    }
    return rows;
}

} // namespace

BackgroundPickerController::BackgroundPickerController(QObject *parent)
    : QObject(parent)
    , _groups(RowListModel::of<BackgroundCategory>("category", this))
{
}

// Delegates first so that _groups exists by the time _attach() runs _refresh(), which updates it.
BackgroundPickerController::BackgroundPickerController(TvBackgroundNotifier &backgrounds, AppRouter *router, bool tv,
                                                       QObject *parent)
    : BackgroundPickerController(parent)
{
    _tv = tv;
    _attach(backgrounds, router);
}

BackgroundPickerController::~BackgroundPickerController() = default;

void BackgroundPickerController::setContainer(AppContainer *container)
{
    // Only the first container counts: a second _attach() would connect stateChanged again and run
    // _refresh() twice per change.
    if (!container || _container)
        return;
    _container = container;
    _attach(container->tvBackgroundProvider(), &container->routerProvider());
}

void BackgroundPickerController::setTv(bool tv)
{
    if (_tv == tv)
        return;
    _tv = tv;
    // emptyText() depends on the flag, so its readers are told through the same signal.
    Q_EMIT viewChanged();
}

void BackgroundPickerController::_attach(TvBackgroundNotifier &backgrounds, AppRouter *router)
{
    _backgrounds = &backgrounds;
    _router = router;
    connect(&backgrounds, &TvBackgroundNotifier::stateChanged, this, &BackgroundPickerController::_refresh);
    // The shared notifier may already hold a catalogue, which is shown now instead of at its next
    // change.
    _refresh();
    Q_EMIT attached();
}

// Without a notifier this is a default state, so the getters need no null check of their own.
TvBackgroundState BackgroundPickerController::_state() const
{
    return _backgrounds ? _backgrounds->state() : TvBackgroundState{};
}

void BackgroundPickerController::_refresh()
{
    const TvBackgroundState state = _state();
    QHash<QString, RowListModel *> kept;
    QList<BackgroundCategory> groupRows;
    for (const auto &[category, backgrounds] : state.groupedByCategory()) {
        // Taking a list out of _cards leaves only the unlisted categories behind. With A and B
        // held and a state naming B and C, B's list is reused, C gets a new one and A stays in the
        // hash to be deleted below.
        RowListModel *cards = _cards.take(category);
        if (!cards)
            cards = RowListModel::of<BackgroundChoice>("id", this);
        // Matched by id: a new selection changes two rows' flags and keeps
        // every card (its hover, its focus) where it is.
        cards->update(cardRowsOf(backgrounds, state.selectedBackgroundId));
        kept.insert(category, cards);
        groupRows << BackgroundCategory{category, int(backgrounds.size()), cards};
    }
    // Swapped before the group rows change, so a cardsOf() call made in response to that update
    // already finds the new lists.
    const QHash<QString, RowListModel *> gone = std::exchange(_cards, kept);
    _groups->update(groupRows);
    // The views of a category that went may still hold its list until
    // their removal has run.
    for (RowListModel *cards : gone)
        cards->deleteLater();
    Q_EMIT viewChanged();
}

bool BackgroundPickerController::hasSelection() const
{
    return _state().hasSelection();
}

QString BackgroundPickerController::selectedId() const
{
    return _state().selectedBackgroundId.value_or(QString());
}

// Held backgrounds make both this and isEmpty() false, so a reload leaves the cards in view.
bool BackgroundPickerController::isLoading() const
{
    const TvBackgroundState state = _state();
    return state.isLoading && state.backgrounds.isEmpty();
}

bool BackgroundPickerController::isEmpty() const
{
    const TvBackgroundState state = _state();
    return !state.isLoading && state.backgrounds.isEmpty();
}

QString BackgroundPickerController::emptyText() const
{
    // A present error message takes precedence over the fixed texts.
    if (const std::optional<QString> error = _state().errorMessage)
        return *error;
    return QString::fromUtf8(_tv ? tvEmptyText : desktopEmptyText);
}

void BackgroundPickerController::start()
{
    // A call before the notifier is attached does not use up the one start; it can be made again
    // after attached().
    if (_started || !_backgrounds)
        return;
    _started = true;
    fireAndLog(lcUi, _backgrounds->fetchBackgrounds(), u"[BackgroundPicker] 배경 목록 조회 실패 (무시): "_s);
}

void BackgroundPickerController::select(const QString &id)
{
    if (!_backgrounds)
        return;
    const QList<TvBackground> &backgrounds = _backgrounds->state().backgrounds;
    const auto found = std::find_if(backgrounds.begin(), backgrounds.end(),
                                    [&](const TvBackground &background) { return background.backgroundId == id; });
    if (found == backgrounds.end())
        return;
    // A copy: the notifier replaces the list the entry lives in.
    const TvBackground chosen = *found;
    fireAndLog(lcUi, _backgrounds->selectBackground(chosen), u"[BackgroundPicker] 배경 선택 실패 (무시): "_s);
}

void BackgroundPickerController::clear()
{
    if (_backgrounds)
        fireAndLog(lcUi, _backgrounds->clearSelection(), u"[BackgroundPicker] 배경 선택 해제 실패 (무시): "_s);
}

// Has no _started check, unlike start(), so it fetches on every call.
void BackgroundPickerController::retry()
{
    if (_backgrounds)
        fireAndLog(lcUi, _backgrounds->fetchBackgrounds(), u"[BackgroundPicker] 배경 목록 조회 실패 (무시): "_s);
}

void BackgroundPickerController::close()
{
    if (_router && _router->canPop())
        _router->pop();
}
