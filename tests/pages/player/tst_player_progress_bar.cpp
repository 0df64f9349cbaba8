/*
 * Checks that a QML progress bar changes its fill only in whole pixels. Each data row names two
 * positions in track pixels; the test turns them into percentages of the slider's measured width,
 * sets one after the other, and compares the fill's width and the change signals that the second
 * one causes.
 */
#include "qml_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestPlayerProgressBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The position moves in steps the screen may not show: the fill changes
    // (and a frame is drawn) only when it reaches another whole pixel. The
    // positions are given in pixels of the track.
    void fillMovesInWholePixels_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("fillFrom");
        QTest::addColumn<double>("fillTo");
        QTest::newRow("within a pixel") << 200.0 << 200.3 << 200.0 << 200.0;
        QTest::newRow("just short of half a pixel") << 200.0 << 200.49 << 200.0 << 200.0;
        QTest::newRow("one pixel") << 200.0 << 201.0 << 200.0 << 201.0;
        QTest::newRow("past half a pixel rounds up") << 200.0 << 200.6 << 200.0 << 201.0;
        // Both ends round to 40, so the fill already stands at 40 before the second position is
        // set.
        QTest::newRow("from a fraction to the same pixel") << 40.1 << 40.4 << 40.0 << 40.0;
        QTest::newRow("the ends") << 0.0 << 1000.0 << 0.0 << -1.0;
        QTest::newRow("out of range is held to the ends") << -20.0 << 5000.0 << 0.0 << -1.0;
    }

    void fillMovesInWholePixels()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, fillFrom);
        QFETCH(double, fillTo);
        QmlFixture qml;
        QVERIFY(qml.ready());
        QQuickItem *bar = qml.create("PlayerProgressBar { width: 400 }");
        QVERIFY(bar);
        QQuickItem *slider = qml.find(u"progressSlider"_s);
        QQuickItem *fill = qml.find(u"progressFill"_s);
        QVERIFY(slider && fill);
        const double track = slider->property("availableWidth").toDouble();
        // The rows use positions up to 201 as points inside the track, and percentOf divides by
        // this width, so it must not be zero.
        QVERIFY(track > 300);
        // -1: the whole track.
        const auto percentOf = [&](double pixels) { return pixels / track * 100; };
        if (fillTo < 0) {
            fillTo = track;
        }
        bar->setProperty("progress", percentOf(from));
        QCOMPARE(fill->width(), fillFrom);

        // Attached after the first position is set, so the counts cover the second step alone: 200
        // to 201 gives one signal, 200 to 200.3 none.
        QSignalSpy fillMoves(fill, &QQuickItem::widthChanged);
        // The string form is needed because QQuickItem declares no valueChanged to point to.
        QSignalSpy valueChanges(slider, SIGNAL(valueChanged()));
        bar->setProperty("progress", percentOf(to));
        QCOMPARE(fill->width(), fillTo);
        const bool moved = fillTo != fillFrom;
        QCOMPARE(fillMoves.size(), moved ? 1 : 0);
        QCOMPARE(valueChanges.size(), moved ? 1 : 0);
        QCOMPARE(qml.warnings, QStringList());
    }
};

QTEST_MAIN(TestPlayerProgressBar)
#include "tst_player_progress_bar.moc"
