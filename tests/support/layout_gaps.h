#pragma once

#include "qml_fixture.h"

#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTest>

#include <cmath>

// The space a layout leaves between two of its items, as drawn: both items'
// boxes in the scene.
//
//   Below:  from the bottom of `first` down to the top of `second`
//           (negative where they overlap).
//   After:  from the right of `first` across to the left of `second`.
//   Top, Left, Bottom, Right: between the same edges of `first` (the box
//           around) and `second` (an item in it), the inset on that side.
struct LayoutGap {
    enum Kind { Below, After, Top, Left, Bottom, Right };

    QString name;
    QString first;
    QString second;
    Kind kind = Below;
    qreal points = 0;
};

// An item's box in the scene; a text's is the box it draws its lines in,
// inside its padding.
inline QRectF sceneBox(const QQuickItem *item)
{
    QRectF box(0, 0, item->width(), item->height());
    if (item->inherits("QQuickText")) {
        box.adjust(item->property("leftPadding").toReal(), item->property("topPadding").toReal(),
                   -item->property("rightPadding").toReal(), -item->property("bottomPadding").toReal());
    }
    return item->mapRectToScene(box);
}

inline qreal measuredGap(const QQuickItem *first, const QQuickItem *second, LayoutGap::Kind kind)
{
    const QRectF a = sceneBox(first);
    const QRectF b = sceneBox(second);
    switch (kind) {
    case LayoutGap::Below:
        return b.top() - a.bottom();
    case LayoutGap::After:
        return b.left() - a.right();
    case LayoutGap::Top:
        return b.top() - a.top();
    case LayoutGap::Left:
        return b.left() - a.left();
    case LayoutGap::Bottom:
        return a.bottom() - b.bottom();
    case LayoutGap::Right:
        return a.right() - b.right();
    }
    return 0;
}

// One line per gap of the table that is not as named: an item not found or
// not shown, or the measured gap beside the named one. Items are found by
// object name under `under` (the first shown one of the name, or `under`
// itself).
inline QStringList misfitGaps(QQuickItem *under, const QList<LayoutGap> &gaps)
{
    const auto shown = [under](const QString &name) -> QQuickItem * {
        if (under->objectName() == name)
            return under;
        const QList<QQuickItem *> found = allShown(under, name);
        return found.isEmpty() ? nullptr : found.first();
    };
    QStringList misfits;
    for (const LayoutGap &gap : gaps) {
        const QQuickItem *first = shown(gap.first);
        const QQuickItem *second = shown(gap.second);
        if (!first || !second) {
            misfits << gap.name + QStringLiteral(": %1 not shown").arg(first ? gap.second : gap.first);
            continue;
        }
        const qreal measured = measuredGap(first, second, gap.kind);
        if (std::abs(measured - gap.points) > 0.01)
            misfits << gap.name + QStringLiteral(": %1 where %2 is named").arg(measured).arg(gap.points);
    }
    return misfits;
}

// Fails the test, one line per misfit, unless every gap of the table under
// `under` is as named.
#define VERIFY_GAPS(under, gaps)                                                                                   \
    do {                                                                                                           \
        const QStringList misfits_ = misfitGaps((under), (gaps));                                                  \
        QVERIFY2(misfits_.isEmpty(), qPrintable(misfits_.join(u'\n')));                                            \
    } while (false)
