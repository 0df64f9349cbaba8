/*
 * Finds the swipe of a delegate by property name and listens to the change signals of its item
 * properties. Each signal, and each change of the delegate, runs _adopt, which goes over all three
 * items again.
 */
#include "widgets/swipe_items_owner.h"

#include <QMetaMethod>

namespace {

// The swipe's item properties; each has a change signal that the swipe
// emits when it makes the item.
constexpr const char *itemProperties[] = {"leftItem", "rightItem", "behindItem"};

} // namespace

SwipeItemsOwner::SwipeItemsOwner(QObject *parent)
    : QObject(parent)
{
}

void SwipeItemsOwner::setDelegate(QQuickItem *delegate)
{
    if (_delegate == delegate)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(_connections))
        disconnect(connection);
    _connections.clear();
    _delegate = delegate;
    QObject *swipe = delegate ? delegate->property("swipe").value<QObject *>() : nullptr;
    if (swipe) {
        const QMetaMethod adopt = staticMetaObject.method(staticMetaObject.indexOfMethod("_adopt()"));
        const QMetaObject *type = swipe->metaObject();
        for (const char *name : itemProperties) {
            const QMetaProperty property = type->property(type->indexOfProperty(name));
            // A property the swipe lacks comes back invalid, has no notify signal and is skipped.
            if (property.hasNotifySignal())
                _connections.append(connect(swipe, property.notifySignal(), this, adopt));
        }
    }
    // Catches items made before the connections existed.
    _adopt();
    Q_EMIT delegateChanged();
}

void SwipeItemsOwner::_adopt()
{
    QObject *swipe = _delegate ? _delegate->property("swipe").value<QObject *>() : nullptr;
    if (!swipe)
        return;
    for (const char *name : itemProperties) {
        auto *item = swipe->property(name).value<QQuickItem *>();
        // This is the QObject parent, which decides deletion; the visual parent stays as it is.
        if (item && !item->parent())
            item->setParent(_delegate);
    }
}
