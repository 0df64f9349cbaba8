/*
 * Moves keyboard focus between items by their geometry. An attached object marks an item as
 * focusable or as a scope. moveFocus turns the key into a direction, climbs from the focused item
 * to the registered one around it, gathers the focusables of its scope and lets pickNearest choose
 * among their scene rectangles; false means that it moved nothing. claimAutofocus uses the same
 * marks to focus its own item unless another registered one in the scope holds the focus.
 * Candidates are gathered anew on each call, so no list has to follow items that come, go or move.
 */
#include "widgets/directional_focus.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <limits>

namespace {

DirectionalFocus *attachedTo(const QQuickItem *item)
{
    // The false argument asks for no creation: an unmarked item gives null and does not gain an
    // attached object just by being looked at.
    return qobject_cast<DirectionalFocus *>(qmlAttachedPropertiesObject<DirectionalFocus>(item, false));
}

QRectF sceneRect(const QQuickItem *item)
{
    // Scene coordinates make items under different parents comparable, with scaling and other
    // transforms included.
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

void collect(QQuickItem *item, QList<QQuickItem *> &out)
{
    for (QQuickItem *child : item->childItems()) {
        // Skips the whole subtree, so children of a hidden or disabled item are not candidates
        // either.
        if (!child->isVisible() || !child->isEnabled())
            continue;
        if (DirectionalFocus::isRegisteredFocusable(child) && child->width() > 0 && child->height() > 0)
            out.append(child);
        // Runs even when the child itself was not taken, so an unmarked or zero-sized container
        // still offers its contents. Parents come before their children in the result.
        collect(child, out);
    }
}

} // namespace

DirectionalFocus::DirectionalFocus(QObject *parent)
    : QObject(parent)
{
}

DirectionalFocus *DirectionalFocus::qmlAttachedProperties(QObject *object)
{
    // The object becomes the parent, which owns the attached one and is where _item() finds the
    // item.
    return new DirectionalFocus(object);
}

void DirectionalFocus::setFocusable(bool focusable)
{
    if (_focusable == focusable)
        return;
    _focusable = focusable;
    Q_EMIT focusableChanged();
}

void DirectionalFocus::setScope(bool scope)
{
    if (_scope == scope)
        return;
    _scope = scope;
    Q_EMIT scopeChanged();
}

QQuickItem *DirectionalFocus::_item() const
{
    return qobject_cast<QQuickItem *>(parent());
}

std::optional<DirectionalFocus::Direction> DirectionalFocus::directionOfKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return Direction::Left;
    case Qt::Key_Right:
        return Direction::Right;
    case Qt::Key_Up:
        return Direction::Up;
    case Qt::Key_Down:
        return Direction::Down;
    default:
        return std::nullopt;
    }
}

bool DirectionalFocus::isRegisteredFocusable(const QQuickItem *item)
{
    const auto *attached = attachedTo(item);
    return attached && attached->isFocusable();
}

QQuickItem *DirectionalFocus::scopeOf(QQuickItem *item, QQuickItem *fallback)
{
    // The item itself is tested first, then its parents. Meeting the fallback ends the climb, so
    // scopes above it are not reached.
    for (QQuickItem *it = item; it; it = it->parentItem()) {
        if (it == fallback)
            return fallback;
        const auto *attached = attachedTo(it);
        if (attached && attached->isScope())
            return it;
    }
    return fallback;
}

QList<QQuickItem *> DirectionalFocus::focusablesIn(QQuickItem *scope)
{
    QList<QQuickItem *> out;
    if (scope)
        collect(scope, out);
    return out;
}

int DirectionalFocus::pickNearest(const QRectF &from, const QList<QRectF> &candidates, Direction direction)
{
    const bool horizontal = direction == Direction::Left || direction == Direction::Right;
    const bool forward = direction == Direction::Right || direction == Direction::Down;
    const QPointF origin = from.center();

    int best = -1;
    bool bestInBeam = false;
    qreal bestScore = std::numeric_limits<qreal>::max();
    for (int i = 0; i < candidates.size(); ++i) {
        const QRectF &c = candidates.at(i);
        const QPointF centre = c.center();
        // The candidate must lie beyond the focused item in that direction;
        // centres decide, since a scaled-up focused item may overlap it.
        const qreal along = horizontal ? centre.x() - origin.x() : centre.y() - origin.y();
        // Flipping the sign for Left and Up makes "beyond" positive in all four directions;
        // centres level to within half a unit do not count.
        if ((forward ? along : -along) <= 0.5)
            continue;
        qreal gap = 0;
        switch (direction) {
        case Direction::Right: gap = c.left() - from.right(); break;
        case Direction::Left: gap = from.left() - c.right(); break;
        case Direction::Down: gap = c.top() - from.bottom(); break;
        case Direction::Up: gap = from.top() - c.bottom(); break;
        }
        // Overlapping rectangles give a negative gap, which squaring would turn into a distance.
        gap = std::max<qreal>(gap, 0);
        const qreal across = horizontal ? centre.y() - origin.y() : centre.x() - origin.x();
        // In the beam means that the extents across the direction of travel overlap; edges that
        // merely touch do not.
        const bool inBeam = horizontal ? (c.top() < from.bottom() && c.bottom() > from.top())
                                       : (c.left() < from.right() && c.right() > from.left());
        // Distance ahead weighs more than distance aside: a gap of 10 straight ahead scores 1300,
        // a gap of 5 with 40 aside 325 + 1600 = 1925, so the first wins.
        const qreal score = 13 * gap * gap + across * across;
        // A candidate in the beam beats one outside it whatever their scores. The strict
        // comparison keeps the earlier candidate on a tie.
        if (best < 0 || (inBeam && !bestInBeam) || (inBeam == bestInBeam && score < bestScore)) {
            best = i;
            bestInBeam = inBeam;
            bestScore = score;
        }
    }
    return best;
}

bool DirectionalFocus::moveFocus(int key)
{
    const auto direction = directionOfKey(key);
    QQuickItem *host = _item();
    if (!direction || !host || !host->window())
        return false;

    QQuickItem *focused = host->window()->activeFocusItem();
    // Start from the registered focusable that holds the focus, which may be
    // an inner control of it.
    QQuickItem *from = focused;
    // Ends at null when the focus is absent or lies outside the host; the host itself does not
    // count as a starting point.
    while (from && from != host && !isRegisteredFocusable(from))
        from = from->parentItem();
    if (from == host || !from)
        from = nullptr;

    QQuickItem *scope = scopeOf(from ? from : focused, host);
    QList<QQuickItem *> candidates = focusablesIn(scope);
    if (from) {
        // Items that contain the current one or lie within it are dropped too, so a move leaves it
        // instead of landing on its container or its own parts.
        candidates.removeIf([from](QQuickItem *item) { return item == from || item->isAncestorOf(from)
                                                              || from->isAncestorOf(item); });
    }
    if (candidates.isEmpty())
        return false;

    QQuickItem *target = nullptr;
    if (from) {
        QList<QRectF> rects;
        // Keeps the order of the candidates, since the index picked below is used on both lists.
        for (const auto *item : candidates)
            rects.append(sceneRect(item));
        const int index = pickNearest(sceneRect(from), rects, *direction);
        if (index < 0)
            return false; // at the edge: focus stays, the key travels on
        target = candidates.at(index);
    } else {
        // Nothing of ours has the focus: the first control takes it.
        target = candidates.first();
    }
    target->forceActiveFocus(Qt::OtherFocusReason);
    return true;
}

bool DirectionalFocus::claimAutofocus()
{
    QQuickItem *item = _item();
    if (!item || !item->window())
        return false;
    // Starts at the parent, so an item that is itself a scope competes within the scope around it.
    QQuickItem *scope = scopeOf(item->parentItem(), item->window()->contentItem());
    // Climbs from the focused item while still inside the scope. Focus held outside the scope ends
    // the loop at once and does not prevent the claim.
    for (QQuickItem *it = item->window()->activeFocusItem(); it; it = it->parentItem()) {
        if (!scope->isAncestorOf(it))
            break;
        // The item itself is passed over, so focus on an unregistered control inside it moves to
        // the item.
        if (it != item && isRegisteredFocusable(it))
            return false;
    }
    item->forceActiveFocus(Qt::OtherFocusReason);
    return true;
}
