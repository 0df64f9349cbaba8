// The current row's four bars: their heights at a phase, and the phase's
// steps of 0.2 every 200 ms while they are shown.
#include "qml_fixture.h"

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The bars, left to right, as drawn: x, bottom edge and height of each.
struct Bars {
    QList<qreal> x;
    QList<qreal> bottoms;
    QList<qreal> heights;
    QList<qreal> widths;
};

Bars barsOf(QQuickItem *row)
{
    Bars bars;
    for (QQuickItem *bar : row->childItems()) {
        if (!bar->inherits("QQuickRectangle"))
            continue;
        bars.x << bar->x();
        bars.bottoms << bar->y() + bar->height();
        bars.heights << bar->height();
        bars.widths << bar->width();
    }
    return bars;
}

QObject *timerOf(QQuickItem *row)
{
    for (QObject *child : row->children()) {
        if (child->inherits("QQmlTimer"))
            return child;
    }
    return nullptr;
}

void compareHeights(const QList<qreal> &shown, const QList<qreal> &expected)
{
    QCOMPARE(shown.size(), expected.size());
    for (qsizetype bar = 0; bar < shown.size(); ++bar) {
        if (std::abs(shown[bar] - expected[bar]) > 1e-6)
            QFAIL(qPrintable(u"bar %1: %2, not %3"_s.arg(bar).arg(shown[bar]).arg(expected[bar])));
    }
}

} // namespace

class TestEqualizerBars : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareScreenTests(false); }

    // Bar i is (sin(2π (phase + i/4)) + 1) / 2 × 14 + 4 points high: a
    // quarter cycle behind the bar before it, 4 to 18 points, and the same
    // again a whole cycle later.
    void heightsAtAPhase_data()
    {
        QTest::addColumn<qreal>("phase");
        QTest::addColumn<QList<qreal>>("heights");
        // sin(π/4) = √2/2: 11 + 7√2/2.
        const qreal high = 11 + 7 * std::sqrt(2.0) / 2;
        const qreal low = 11 - 7 * std::sqrt(2.0) / 2;
        QTest::newRow("0") << 0.0 << QList<qreal>{11, 18, 11, 4};
        QTest::newRow("0.25: a quarter on") << 0.25 << QList<qreal>{18, 11, 4, 11};
        QTest::newRow("0.5") << 0.5 << QList<qreal>{11, 4, 11, 18};
        QTest::newRow("0.125") << 0.125 << QList<qreal>{high, high, low, low};
        QTest::newRow("1: where they stood at 0") << 1.0 << QList<qreal>{11, 18, 11, 4};
    }

    void heightsAtAPhase()
    {
        QFETCH(qreal, phase);
        QFETCH(QList<qreal>, heights);
        QmlFixture qml;
        QQuickItem *row = qml.create("EqualizerBars {}", {{u"phase"_s, phase}});
        QVERIFY2(row, qPrintable(qml.warnings.join(u'\n')));
        row->ensurePolished();
        const Bars bars = barsOf(row);
        compareHeights(bars.heights, heights);
        // Side by side, 3 wide with 2 between, on one bottom line.
        QCOMPARE(bars.x, (QList<qreal>{0, 5, 10, 15}));
        QCOMPARE(bars.widths, (QList<qreal>{3, 3, 3, 3}));
        QCOMPARE(bars.bottoms, (QList<qreal>{18, 18, 18, 18}));
        QCOMPARE(row->implicitWidth(), 18.0);
        QCOMPARE(qml.warnings, QStringList());
    }

    // Shown, the phase starts at 0 and a 200 ms timer adds 0.2 at each
    // tick: a whole cycle in a second. Hidden, the timer stops.
    void phaseGrowsWhileShown()
    {
        QmlFixture qml;
        QQuickItem *row = qml.create("EqualizerBars {}");
        QVERIFY2(row, qPrintable(qml.warnings.join(u'\n')));
        QObject *timer = timerOf(row);
        QVERIFY(timer);
        QCOMPARE(row->property("phase").toReal(), 0.0);
        QCOMPARE(timer->property("interval").toInt(), 200);
        QVERIFY(timer->property("repeat").toBool());
        QVERIFY(timer->property("running").toBool());

        QVERIFY(QMetaObject::invokeMethod(timer, "triggered"));
        QCOMPARE(row->property("phase").toReal(), 0.2);
        for (int tick = 1; tick < 5; ++tick)
            QVERIFY(QMetaObject::invokeMethod(timer, "triggered"));
        QVERIFY(qFuzzyCompare(row->property("phase").toReal(), 1.0));
        row->ensurePolished();
        compareHeights(barsOf(row).heights, {11, 18, 11, 4});

        row->setVisible(false);
        QVERIFY(!timer->property("running").toBool());
        row->setVisible(true);
        QVERIFY(timer->property("running").toBool());
        QCOMPARE(qml.warnings, QStringList());
    }
};

QTEST_MAIN(TestEqualizerBars)
#include "tst_equalizer_bars.moc"
