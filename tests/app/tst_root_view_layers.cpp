/*
 * Checks that a toast raised while a sheet is open is painted above it, for a sheet as high as its
 * content and for a full-height one. The test shows the root view against a local server, opens a
 * sheet from a QML file written for the purpose, raises a toast and walks the item tree in paint
 * order at the toast's centre. The item painted last there must belong to the toast. Afterwards
 * the toast has to expire by itself while the sheet stays open.
 */
#include "root_view_fixture.h"

#include "dev_server.h"
#include "providers/app_notifier.h"
#include "overlay/overlay_controller.h"
#include "overlay/overlay_request.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

Timings shortToast()
{
    Timings shortened;
    shortened.toastDuration = 800ms;
    return shortened;
}

// The last item that draws something at scenePoint, in paint order: children
// by z (stable, so equal z keeps child order), those below zero before their
// parent. Hidden and fully transparent subtrees draw nothing.
void lastDrawnAt(QQuickItem *item, QPointF scenePoint, QQuickItem *&found)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
    // Overwrites found instead of stopping at the first hit, so after the full walk it holds the
    // item painted last. A plain container without ItemHasContents never counts.
    auto self = [&] {
        if (item->flags().testFlag(QQuickItem::ItemHasContents) && item->contains(item->mapFromScene(scenePoint)))
            found = item;
    };
    bool selfDone = false;
    for (QQuickItem *child : children) {
        // With children at z -1, 0 and 2 the order is: child -1, the item itself, child 0, child
        // 2.
        if (!selfDone && child->z() >= 0) {
            self();
            selfDone = true;
        }
        lastDrawnAt(child, scenePoint, found);
    }
    // Reached with no children, or with all of them below zero: the item is then painted last.
    if (!selfDone)
        self();
}

// An item counts as within itself; a null item is within nothing.
bool isWithin(QQuickItem *item, QQuickItem *ancestor)
{
    for (; item; item = item->parentItem()) {
        if (item == ancestor)
            return true;
    }
    return false;
}

} // namespace

class TestRootViewLayers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Quick takes the graphics API only before the first window exists, so it is chosen ahead
    // of every test function.
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    void toastIsDrawnAboveAnOpenSheet_data()
    {
        QTest::addColumn<OverlayRequest::SheetHeight>("height");
        QTest::newRow("as high as its content") << OverlayRequest::SheetHeight::Content;
        QTest::newRow("full height") << OverlayRequest::SheetHeight::Full;
    }

    void toastIsDrawnAboveAnOpenSheet()
    {
        QFETCH(OverlayRequest::SheetHeight, height);
        DevServer server;
        QVERIFY(server.start());
        RootViewFixture f(server.baseUrl(), server.rootUrl(), shortToast());
        QVERIFY2(f.showRootView(), qPrintable(f.warnings.join(u'\n')));
        QVERIFY(QTest::qWaitForWindowActive(&f.window));

        QTemporaryDir dir;
        QFile file(dir.filePath(u"LayerSheet.qml"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\n"
                   "Rectangle { objectName: \"layerSheet\"; implicitHeight: 500; color: \"steelblue\" }");
        // Closing flushes the buffered text to disk before the overlay gets the file's URL.
        file.close();

        OverlayController &overlay = f.container.overlayProvider();
        // QPointer turns null when the request is destroyed, which gives the check after the
        // toast's end its meaning.
        QPointer<OverlayRequest> request = overlay.openSheet(QUrl::fromLocalFile(file.fileName()), {}, height);
        QVERIFY(request);
        QTRY_VERIFY(f.find(u"layerSheet"_s));
        QQuickItem *sheet = f.find(u"layerSheet"_s);

        AppNotifier &app = f.container.appProvider();
        app.showToast(u"저장되었습니다"_s);
        QTRY_VERIFY(f.find(u"toastText"_s));
        QQuickItem *loader = f.find(u"toastLoader"_s);
        QVERIFY(loader);
        // The loaded item, not the loader, is what the ancestor check below compares with.
        auto *toast = loader->property("item").value<QQuickItem *>();
        QVERIFY(toast);
        QCOMPARE(f.find(u"toastText"_s)->property("text").toString(), u"저장되었습니다"_s);
        // Past the entrance, so that its opacity is not what decides.
        QTRY_COMPARE(toast->opacity(), 1.0);

        QVERIFY(sheet->isVisible());
        QVERIFY(toast->isVisible());
        const QPointF centre = toast->mapToScene(QPointF(toast->width() / 2, toast->height() / 2));
        // The test means something only where the two overlap.
        QVERIFY(sheet->contains(sheet->mapFromScene(centre)));
        QQuickItem *top = nullptr;
        lastDrawnAt(f.window.contentItem(), centre, top);
        QVERIFY(top);
        QVERIFY2(isWithin(top, toast), qPrintable(u"drawn on top: "_s + QString::fromLatin1(top->metaObject()->className())
                                                  + u' ' + top->objectName()));
        QVERIFY(!isWithin(top, sheet));

        // The toast ends on its own; the sheet stays.
        QTRY_VERIFY_WITH_TIMEOUT(!app.hasToast(), 5000);
        QTRY_VERIFY(!f.find(u"toastText"_s));
        QVERIFY(request);
        QCOMPARE(overlay.openCount(), 1);
        QVERIFY(sheet->isVisible());
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestRootViewLayers)
#include "tst_root_view_layers.moc"
