/*
 * Shows the welcome page's QML in a window and checks what is painted as well as what the
 * properties say. One test builds a LottieBox per data row and compares the drawing's rectangle
 * with the expected fit; the other drives a WelcomePage over a server container and follows the
 * pager, the button's label, the dots and the router. Both count pixels in a window grab to prove
 * that something was drawn. Loading, scrolling and dot widths settle through the event loop, so
 * the tests poll for them before going on.
 */
#include "container_fixture.h"
#include "idle_wait.h"
#include "qml_fixture.h"
#include "task_wait.h"

#include "config/app_router.h"
#include "providers/onboarding_notifier.h"

#include <QImage>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The drawing's rectangle in the box's coordinates: the animation item at
// its own size, scaled around its centre.
QRectF drawnRect(QQuickItem *box)
{
    QQuickItem *animation = box->childItems().value(0);
    if (!animation)
        return {};
    // The mapping includes the item's scale, which width() and height() leave out. A 450x560
    // animation contained in a 450x300 box is scaled by 300/560 and comes back as about 241x300.
    return animation->mapRectToItem(box, QRectF(0, 0, animation->width(), animation->height()));
}

// Pixels inside the item that differ from the window's own colour: what
// the animation drew there.
int drawnPixels(QQuickWindow &window, QQuickItem *item)
{
    const QImage image = window.grabWindow();
    // Rounded outward to whole pixels, then cut to the image so that pixel() is not asked for a
    // point outside it. An item wholly off the window leaves an empty area and a count of 0.
    const QRect area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect()
                           .intersected(image.rect());
    const QRgb background = window.color().rgb();
    int count = 0;
    // Every second pixel is sampled in both directions, about a quarter of the area, so a count of
    // 100 stands for roughly 400 painted pixels.
    for (int y = area.top(); y <= area.bottom(); y += 2) {
        for (int x = area.left(); x <= area.right(); x += 2)
            count += image.pixel(x, y) != background ? 1 : 0;
    }
    return count;
}

bool near(qreal a, qreal b)
{
    return qAbs(a - b) < 0.5;
}

} // namespace

class TestWelcomeViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The graphics API has to be chosen before the first window is constructed, hence here and not
    // in a test. Software rendering does not depend on a GPU.
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    // Each animation file reads under Qt Lottie, and the box scales it to
    // fit inside ("contain") or to cover the box, centred, clipping a cover.
    void animationFilesLoadAndScaleToTheirBox_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSizeF>("natural");
        QTest::addColumn<QString>("fill");
        QTest::addColumn<QSizeF>("box");
        QTest::newRow("notes, a wide box") << u"music_notes"_s << QSizeF(450, 560) << u"contain"_s << QSizeF(450, 300);
        QTest::newRow("speaker, the slide box") << u"music_box"_s << QSizeF(400, 400) << u"contain"_s << QSizeF(200, 200);
        QTest::newRow("equalizer, a tall box") << u"equalizer"_s << QSizeF(400, 400) << u"contain"_s << QSizeF(120, 300);
        // Cover takes the larger ratio: 800/450 is about 1.78 against 600/800 = 0.75, so the
        // drawing becomes 800 wide and about 1422 high, and the box cuts it at the top and bottom.
        QTest::newRow("confetti, a wide screen") << u"confetti"_s << QSizeF(450, 800) << u"cover"_s << QSizeF(800, 600);
        QTest::newRow("check, its box") << u"success_check"_s << QSizeF(200, 200) << u"contain"_s << QSizeF(140, 140);
        QTest::newRow("check, covering") << u"success_check"_s << QSizeF(200, 200) << u"cover"_s << QSizeF(300, 100);
    }

    void animationFilesLoadAndScaleToTheirBox()
    {
        QFETCH(QString, file);
        QFETCH(QSizeF, natural);
        QFETCH(QString, fill);
        QFETCH(QSizeF, box);
        QmlFixture f;
        QVERIFY(f.ready());
        QQuickItem *item = f.create(QByteArray("LottieBox { loops: true }"),
                                    {{u"source"_s, u"qrc:/assets/lottie/%1.json"_s.arg(file)},
                                     {u"fill"_s, fill},
                                     {u"width"_s, box.width()},
                                     {u"height"_s, box.height()}});
        QVERIFY2(item, qPrintable(f.warnings.join(u'\n')));
        // The load may finish after create() returns. The natural size and the scale are read only
        // once ready is true, so the checks below must stay after this wait.
        QTRY_VERIFY2(item->property("ready").toBool(), qPrintable(f.warnings.join(u'\n')));
        QCOMPARE(QSizeF(item->property("naturalWidth").toReal(), item->property("naturalHeight").toReal()), natural);

        const QRectF drawn = drawnRect(item);
        const QRectF area(QPointF(0, 0), box);
        QVERIFY2(near(drawn.center().x(), area.center().x()) && near(drawn.center().y(), area.center().y()),
                 qPrintable(u"drawn at %1,%2"_s.arg(drawn.x()).arg(drawn.y())));
        QVERIFY(near(drawn.width() / drawn.height(), natural.width() / natural.height()));
        if (fill == u"cover") {
            QVERIFY(drawn.width() >= box.width() - 0.5 && drawn.height() >= box.height() - 0.5);
            // One side has to match the box; without this a drawing blown up far beyond it would
            // pass as a cover too.
            QVERIFY(near(drawn.width(), box.width()) || near(drawn.height(), box.height()));
            QVERIFY(item->clip());
        } else {
            QVERIFY(drawn.width() <= box.width() + 0.5 && drawn.height() <= box.height() + 0.5);
            QVERIFY(near(drawn.width(), box.width()) || near(drawn.height(), box.height()));
            QVERIFY(!item->clip());
        }

        // It draws: a start at a frame the shared renderer had already drawn
        // ahead left it stalled and empty.
        QTRY_VERIFY(drawnPixels(f.window, item) > 100);

        // Held (its picture at rest) and played again, it still draws.
        item->setProperty("running", false);
        QVERIFY(pictureAtRest(f.window));
        item->setProperty("running", true);
        QTRY_VERIFY(item->property("ready").toBool());
        QTRY_VERIFY(drawnPixels(f.window, item) > 100);

        // A box that changes its size scales the drawing again.
        item->setSize(box * 2);
        // Doubling both sides of the box doubles both ratios, so the drawn width must double for
        // contain and cover alike.
        QTRY_VERIFY(near(drawnRect(item).width(), drawn.width() * 2));
        QVERIFY(f.warnings.isEmpty());
    }

    // The page with its real animations: the button and the dots follow the
    // pager, whether the button turned it or a swipe did; "시작하기" on the
    // last slide leaves for the login screen.
    void slidesTurnByButtonAndSwipe()
    {
        ServerContainer app;
        // The restores run one after another and are finished before the router is read, since the
        // first location may depend on what they load.
        for (auto &restore : app.container->startupRestores())
            wait(restore.run());
        AppRouter &router = app.container->routerProvider();
        QCOMPARE(router.location(), u"/welcome");

        QmlFixture f;
        QVERIFY(f.ready());
        QQuickItem *page = f.create(QByteArray("WelcomePage { width: 450; height: 800 }"),
                                    {{u"container"_s, QVariant::fromValue(app.container.get())}});
        QVERIFY2(page, qPrintable(f.warnings.join(u'\n')));
        auto *pager = f.find(u"welcomePager"_s);
        auto *label = f.find(u"welcomeNext"_s);
        QVERIFY(pager && label);
        // find() runs again on each poll, so an item created late is still picked up, and the &&
        // keeps property() from being called on null.
        QTRY_VERIFY(f.find(u"welcomeAnimation0"_s) && f.find(u"welcomeAnimation0"_s)->property("ready").toBool());
        QTRY_VERIFY(f.find(u"welcomeAnimationBox1"_s) && f.find(u"welcomeAnimationBox1"_s)->property("ready").toBool());
        QTRY_VERIFY(f.find(u"welcomeAnimationBox2"_s) && f.find(u"welcomeAnimationBox2"_s)->property("ready").toBool());
        QTRY_VERIFY(drawnPixels(f.window, f.find(u"welcomeAnimation0"_s)) > 100);
        QCOMPARE(label->property("text").toString(), u"다음"_s);
        const auto dotWidth = [&f](int i) { return f.find(u"welcomeDot%1"_s.arg(i))->width(); };
        QTRY_COMPARE(dotWidth(0), 24.0);
        QCOMPARE(dotWidth(1), 8.0);

        f.click(f.find(u"welcomeNext"_s));
        QTRY_COMPARE(pager->property("currentIndex").toInt(), 1);
        // The index can change before the scroll comes to rest. Waiting until contentX equals
        // index times width keeps the next click from landing in mid-scroll.
        QTRY_COMPARE(pager->property("contentX").toReal(), pager->width());
        QCOMPARE(label->property("text").toString(), u"다음"_s);
        f.click(f.find(u"welcomeNext"_s));
        QTRY_COMPARE(pager->property("currentIndex").toInt(), 2);
        QCOMPARE(label->property("text").toString(), u"시작하기"_s);
        QTRY_COMPARE(dotWidth(2), 24.0);
        QTRY_COMPARE(dotWidth(0), 8.0);
        QTRY_COMPARE(pager->property("contentX").toReal(), 2 * pager->width());

        // A swipe back to the second slide.
        const QPoint from = pager->mapToScene(QPointF(60, pager->height() / 2)).toPoint();
        QTest::mousePress(&f.window, Qt::LeftButton, Qt::NoModifier, from);
        // The drag goes from 60 to 380 in the pager's width, in 16 steps of 20 with a short delay
        // at each, so that the pager sees a movement it can follow and not one jump.
        for (int dx = 20; dx <= 320; dx += 20)
            QTest::mouseMove(&f.window, from + QPoint(dx, 0), 10);
        QTest::mouseRelease(&f.window, Qt::LeftButton, Qt::NoModifier, from + QPoint(320, 0), 10);
        QTRY_COMPARE(pager->property("currentIndex").toInt(), 1);
        QCOMPARE(label->property("text").toString(), u"다음"_s);
        QTRY_COMPARE(dotWidth(1), 24.0);
        QTRY_COMPARE(pager->property("contentX").toReal(), pager->width());

        f.click(f.find(u"welcomeNext"_s));
        QTRY_COMPARE(label->property("text").toString(), u"시작하기"_s);
        // The next click leaves the page, so the scroll to the last slide is left to finish first.
        QTRY_COMPARE(pager->property("contentX").toReal(), 2 * pager->width());
        f.click(f.find(u"welcomeNext"_s));
        QTRY_COMPARE(router.location(), u"/login");
        QVERIFY(app.container->onboardingProvider().hasSeenWelcome());
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestWelcomeViews)
#include "tst_welcome_views.moc"
