#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Hands the items a SwipeDelegate makes from its swipe.left, swipe.right and
// swipe.behind components to the delegate, so they go when it goes. Qt 6.4
// makes them with no owner at the first swipe, and a delegate that goes
// does not delete them: each swiped row of a list would leave its item
// behind, and with it the context the item was made in (the row's bindings
// and the page's compiled code).
// One inside the delegate:
//
//   SwipeDelegate { id: row; swipe.right: ...; SwipeItemsOwner { delegate: row } }
class SwipeItemsOwner : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *delegate READ delegate WRITE setDelegate NOTIFY delegateChanged)

public:
    explicit SwipeItemsOwner(QObject *parent = nullptr);

    QQuickItem *delegate() const { return _delegate; }
    void setDelegate(QQuickItem *delegate);

Q_SIGNALS:
    void delegateChanged();

private Q_SLOTS:
    // Gives each item the swipe has made and nobody owns to the delegate.
    void _adopt();

private:
    QPointer<QQuickItem> _delegate;
    QList<QMetaObject::Connection> _connections;
};
