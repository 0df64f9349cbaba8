/*
 * Checks DirectionalFocus::pickNearest on plain rectangles, with no window or QML. It is given the
 * focused rectangle, the candidates and a direction, and answers with an index into the
 * candidates, or -1 when none lies that way. One table walks a regular key grid; the other sets
 * pairs of candidates against each other to fix which preference wins.
 */
#include "widgets/directional_focus.h"

#include <QTest>

using Direction = DirectionalFocus::Direction;

class TestDirectionalFocus : public QObject {
    Q_OBJECT

private:
    // The TV keypad: three columns of 80 x 60 keys, 10 apart, four rows.
    static QList<QRectF> keypad()
    {
        QList<QRectF> keys;
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 3; ++column)
                keys.append(QRectF(column * 90, row * 70, 80, 60));
        // Key n stands at column n % 3 and row n / 3, so key 4 has its corner at 90, 70.
        return keys;
    }

private Q_SLOTS:
    void picksTheNearestInTheDirection_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<Direction>("direction");
        QTest::addColumn<int>("expected");
        // Keys are numbered row by row: 0 1 2 / 3 4 5 / 6 7 8 / 9 10 11.
        QTest::newRow("right") << 4 << Direction::Right << 5;
        QTest::newRow("left") << 4 << Direction::Left << 3;
        QTest::newRow("up") << 4 << Direction::Up << 1;
        QTest::newRow("down") << 4 << Direction::Down << 7;
        QTest::newRow("down to the last row") << 7 << Direction::Down << 10;
        QTest::newRow("no wrap at the right edge") << 5 << Direction::Right << -1;
        QTest::newRow("no wrap at the top") << 1 << Direction::Up << -1;
    }

    void picksTheNearestInTheDirection()
    {
        QFETCH(int, from);
        QFETCH(Direction, direction);
        QFETCH(int, expected);
        QList<QRectF> keys = keypad();
        const QRectF origin = keys.takeAt(from); // the focused key is no candidate
        int picked = DirectionalFocus::pickNearest(origin, keys, direction);
        // Taking the origin out moved the later keys down by one: from key 4, key 5 is found at
        // index 4 and becomes 5 again. A result of -1 is below any origin and stays as it is.
        if (picked >= from)
            ++picked;
        QCOMPARE(picked, expected);
    }

    void preferencesBetweenCandidates_data()
    {
        QTest::addColumn<QRectF>("from");
        QTest::addColumn<QList<QRectF>>("candidates");
        QTest::addColumn<Direction>("direction");
        QTest::addColumn<int>("expected");
        // A rail on the left, a card row on the right.
        const QRectF card(200, 300, 120, 80);
        // The card spans y 300 to 380. The second candidate (310 to 370) lies in that band and
        // wins at a distance of 120, although the first, above the band, is only 20 away.
        QTest::newRow("in the beam beats a closer one beside it")
            << card << QList<QRectF>{QRectF(120, 180, 60, 60), QRectF(20, 310, 60, 60)} << Direction::Left << 1;
        QTest::newRow("outside any beam: the nearest")
            << card << QList<QRectF>{QRectF(20, 0, 60, 60), QRectF(20, 200, 60, 60)} << Direction::Left << 1;
        // Neither candidate shares the origin's band. The first is 100 away along and 10 across,
        // the second 10 along and 70 across, and the second must win.
        QTest::newRow("along the direction weighs more than across")
            << QRectF(0, 0, 50, 50) << QList<QRectF>{QRectF(150, 60, 50, 50), QRectF(60, 120, 50, 50)}
            << Direction::Right << 1;
        // The focused card ends at x 225, 5 past the neighbour's left edge at 220, so a rule that
        // wanted candidates wholly beyond the edge would miss it.
        QTest::newRow("a scaled-up focused card still finds its overlapping neighbour")
            << QRectF(95, 0, 130, 86) << QList<QRectF>{QRectF(220, 3, 120, 80)} << Direction::Right << 0;
    }

    void preferencesBetweenCandidates()
    {
        QFETCH(QRectF, from);
        QFETCH(QList<QRectF>, candidates);
        QFETCH(Direction, direction);
        QFETCH(int, expected);
        QCOMPARE(DirectionalFocus::pickNearest(from, candidates, direction), expected);
    }
};

QTEST_GUILESS_MAIN(TestDirectionalFocus)
#include "tst_directional_focus.moc"
