#pragma once

#include <QList>
#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

// Arrow-key focus movement, which Qt Quick lacks: on an arrow key that no
// control accepted, focus moves to the nearest registered focusable in that
// direction inside the focus scope of the focused item (an open dialog, else
// the page), never wrapping around.
//
// Used as an attached type:
//   DirectionalFocus.focusable: true   on every control the arrows may reach
//   DirectionalFocus.scope: true       on dialogs and pages
//   Keys.onPressed: (e) => e.accepted = DirectionalFocus.moveFocus(e.key)
//                                      once, on an item above all of them
class DirectionalFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use as an attached property")
    QML_ATTACHED(DirectionalFocus)
    Q_PROPERTY(bool focusable READ isFocusable WRITE setFocusable NOTIFY focusableChanged)
    Q_PROPERTY(bool scope READ isScope WRITE setScope NOTIFY scopeChanged)

public:
    enum class Direction { Left, Right, Up, Down };
    Q_ENUM(Direction)

    explicit DirectionalFocus(QObject *parent = nullptr);
    static DirectionalFocus *qmlAttachedProperties(QObject *object);

    bool isFocusable() const { return _focusable; }
    void setFocusable(bool focusable);
    bool isScope() const { return _scope; }
    void setScope(bool scope);

    // For the item this is attached to (the fallback scope): moves the
    // window's focus for an arrow key; true when the key was used.
    Q_INVOKABLE bool moveFocus(int key);
    // Gives the attached item the focus unless a focusable of its scope
    // already has it, so a late-built view does not steal it.
    Q_INVOKABLE bool claimAutofocus();

    static std::optional<Direction> directionOfKey(int key);
    static bool isRegisteredFocusable(const QQuickItem *item);
    static QQuickItem *scopeOf(QQuickItem *item, QQuickItem *fallback);
    // Visible, enabled registered focusables under the scope, in tree order.
    static QList<QQuickItem *> focusablesIn(QQuickItem *scope);
    // The index of the best candidate for a move from `from`, or -1. Rects
    // are in one coordinate system. Candidates that overlap `from` across the
    // direction (in its beam) win over the others; then the nearest, where
    // distance along the direction weighs more than the offset across it.
    static int pickNearest(const QRectF &from, const QList<QRectF> &candidates, Direction direction);

Q_SIGNALS:
    void focusableChanged();
    void scopeChanged();

private:
    QQuickItem *_item() const;

    bool _focusable = false;
    bool _scope = false;
};
