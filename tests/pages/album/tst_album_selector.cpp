/*
 * Tests the album picker twice over: by calling its methods directly, and by clicking the QML
 * sheet drawn in a window. Cases open pickers through one helper, which puts a sheet on an overlay
 * controller and wires the two callbacks to a shared record. That record keeps both what was
 * reported and whether the sheet had already closed, so the order of reporting and closing can be
 * checked afterwards. The overlay has to outlive the helper, which holds only a reference to it.
 */
#include "idle_wait.h"
#include "qml_fixture.h"

#include "pages/album/album_selector.h"
#include "overlay/overlay_controller.h"
#include "overlay/overlay_request.h"

#include <QFontDatabase>
#include <QPointer>
#include <QTimeZone>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

AlbumListItem album(const QString &id, const QString &name, qint64 songs)
{
    AlbumListItem item;
    item.albumId = id;
    item.albumName = name;
    item.songCount = songs;
    // A fixed moment in UTC keeps the items independent of the clock and the machine's time zone.
    item.createdAt = QDateTime(QDate(2026, 3, 5), QTime(10, 0), QTimeZone::utc());
    return item;
}

// Ids, names and song counts all follow from the index: albums(3) ends with "album-2" holding 6
// songs. Album 0 has no songs, which gives the tests a "0곡" row, and a count of 0 gives an empty
// list.
QList<AlbumListItem> albums(int count)
{
    QList<AlbumListItem> list;
    for (int i = 0; i < count; ++i)
        list << album(u"album-%1"_s.arg(i), u"앨범 %1"_s.arg(i), i * 3);
    return list;
}

// What the picker reported, and whether its sheet was already closed then.
struct Calls {
    QStringList selected;
    // Grows together with selected, so entry i tells the sheet's state when selected[i] was
    // reported.
    QList<bool> closedAtSelect;
    int created = 0;
    QList<bool> closedAtCreate;
};

// A picker open on the overlay, reporting into calls.
struct OpenPicker {
    // The callbacks capture this, so the picker must stay at its address for as long as one of
    // them can run; a copied or moved one would leave them pointing at the old object.
    OpenPicker(OverlayController &overlay, QList<AlbumListItem> list)
        : overlay(overlay)
    {
        // The local name hides the member, hence this->calls below. The lambdas copy the shared
        // pointer, so the record lives as long as either they or the picker do.
        auto calls = std::make_shared<Calls>();
        this->calls = calls;
        selector = new AlbumSelector(
            std::move(list),
            [this, calls](const AlbumListItem &item) {
                calls->selected << item.albumId;
                // Reads the member when the callback runs, not when the lambda is made; at that
                // earlier point request is still null.
                calls->closedAtSelect << request->isClosed();
            },
            [this, calls] {
                ++calls->created;
                calls->closedAtCreate << request->isClosed();
            },
            &overlay);
        // The sheet takes the selector as a property, so the selector has to exist first and is
        // handed its request only afterwards. 0.6 limits the sheet to that share of the height.
        request = overlay.openSheet(QUrl(u"qrc:/Lumo/pages/album/AlbumSelectorModal.qml"_s),
                                    {{u"selector"_s, QVariant::fromValue(selector.data())}},
                                    OverlayRequest::SheetHeight::Content, 0.6);
        selector->setRequest(request);
    }

    OverlayController &overlay;
    // Neither QPointer owns its object; each turns null when the object is deleted, so tests check
    // them before use once a sheet may have closed.
    QPointer<AlbumSelector> selector;
    QPointer<OverlayRequest> request;
    std::shared_ptr<Calls> calls;
};

} // namespace

class TestAlbumSelector : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Has to come before the first QQuickWindow is created, as the choice of backend has no
        // effect later. The software backend draws without a GPU.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QFontDatabase::addApplicationFont(u":/fonts/lucide.ttf"_s);
    }

    // The rows are the albums it was given, in their order; "앨범 만들기"
    // works only without albums.
    void emptyOrNot()
    {
        OverlayController overlay;
        OpenPicker some(overlay, albums(2));
        QVERIFY(!some.selector->isEmpty());
        const QList<AlbumListItem> &rows = some.selector->albumList();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).albumName, u"앨범 0"_s);
        // The second album has index 1 and so 1 * 3 = 3 songs.
        QCOMPARE(rows.at(1).countText(), u"3곡"_s);
        some.selector->createNew();
        QCOMPARE(some.calls->created, 0);
        QVERIFY(!some.request->isClosed());

        // The first sheet is still open here, so each picker is checked through its own request
        // and not through the overlay's count.
        OpenPicker none(overlay, {});
        QVERIFY(none.selector->isEmpty());
        QVERIFY(none.selector->albumList().isEmpty());
        none.selector->select(0);
        QVERIFY(none.calls->selected.isEmpty());
        QVERIFY(!none.request->isClosed());
    }

    // A row reports its album once, then the sheet closes; a second tap on
    // the closing sheet reports nothing.
    void rowSelectsOnceThenCloses()
    {
        OverlayController overlay;
        OpenPicker p(overlay, albums(3));
        // Valid rows are 0 to 2. A row out of range is ignored and leaves the picker usable, as
        // the next select shows.
        p.selector->select(7);
        QVERIFY(p.calls->selected.isEmpty());
        QVERIFY(!p.request->isClosed());
        p.selector->select(2);
        QCOMPARE(p.calls->selected, QStringList{u"album-2"_s});
        QCOMPARE(p.calls->closedAtSelect, QList<bool>{false});
        // A closed request may already have been deleted, so a null pointer counts as closed.
        QVERIFY(!p.request || p.request->isClosed());
        QCOMPARE(p.overlay.openCount(), 0);
        if (p.selector)
            p.selector->select(1);
        QCOMPARE(p.calls->selected.size(), 1);
    }

    // "앨범 만들기" closes the sheet first and only then reports, once.
    void createClosesFirst()
    {
        OverlayController overlay;
        OpenPicker p(overlay, {});
        p.selector->createNew();
        QCOMPARE(p.calls->created, 1);
        // A single true entry shows both that the callback ran once and that the sheet had closed
        // by then.
        QCOMPARE(p.calls->closedAtCreate, QList<bool>{true});
        if (p.selector)
            p.selector->createNew();
        QCOMPARE(p.calls->created, 1);
    }

    void otherWaysOutReportNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("count");
        // Both views are covered, the empty one and the one with rows: five ways out times two
        // counts make ten cases.
        for (const int count : {0, 2}) {
            QTest::addRow("close button, %d albums", count) << "close" << count;
            QTest::addRow("tap outside, %d albums", count) << "outside" << count;
            QTest::addRow("back key, %d albums", count) << "back" << count;
            QTest::addRow("drag down, %d albums", count) << "drag" << count;
            QTest::addRow("owner gone, %d albums", count) << "owner" << count;
        }
    }

    void otherWaysOutReportNothing()
    {
        QFETCH(QString, how);
        QFETCH(int, count);
        OverlayController overlay;
        OpenPicker p(overlay, albums(count));
        if (how == u"close")
            p.selector->close();
        else if (how == u"outside")
            p.request->outsideTap();
        else if (how == u"back")
            p.request->back();
        else if (how == u"drag")
            p.request->dragDismiss();
        else
            delete p.selector.data();
        // Deleting the selector has to close the sheet as well, not only the four ways that go
        // through a method call.
        QVERIFY(!p.request || p.request->isClosed());
        QCOMPARE(p.overlay.openCount(), 0);
        QVERIFY(p.calls->selected.isEmpty());
        QCOMPARE(p.calls->created, 0);
    }

    // The sheet on screen: at the bottom edge within 60% of the panel, its
    // own rounded top and handle (no second one from the frame), the header,
    // then the rows or the empty view, each doing what the picker says.
    void pickerOnScreen_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("dark");
        QTest::newRow("three albums, dark") << 3 << true;
        QTest::newRow("three albums, light") << 3 << false;
        QTest::newRow("twenty albums, dark") << 20 << true;
        QTest::newRow("no albums, dark") << 0 << true;
        QTest::newRow("no albums, light") << 0 << false;
    }

    void pickerOnScreen()
    {
        QFETCH(int, count);
        QFETCH(bool, dark);
        QmlFixture qml;
        QVERIFY(qml.ready());
        // Theme is reached from QML, so a small Item carries a function that sets it. Its untyped
        // parameter is a QVariant to C++, which is why the call passes one.
        QQuickItem *theme = qml.create("Item { function setDark(dark) { Theme.dark = dark } }");
        QMetaObject::invokeMethod(theme, "setDark", Q_ARG(QVariant, dark));
        OverlayController overlay;
        QVERIFY(qml.create("OverlayHost { width: 450; height: 800 }",
                           {{u"controller"_s, QVariant::fromValue(&overlay)}}));
        OpenPicker p(overlay, albums(count));
        QTRY_VERIFY(qml.find(u"albumSelectorModal"_s));
        QQuickItem *modal = qml.find(u"albumSelectorModal"_s);
        // Maps the sheet's own bottom edge into the scene, where the host ends at 800.
        QCOMPARE(modal->mapToScene(QPointF(0, modal->height())).y(), 800.0);
        // Twenty rows reach the cap of 800 * 0.6 = 480 and the list scrolls. With 0 or 3 albums
        // the sheet keeps its implicit height, under 480, and the list stays still.
        if (count > 10) {
            QCOMPARE(modal->height(), 800 * 0.6);
            QVERIFY(qml.find(u"albumSelectorList"_s)->property("interactive").toBool());
        } else {
            QCOMPARE(modal->height(), modal->implicitHeight());
            QVERIFY(modal->height() < 800 * 0.6);
            QVERIFY(!qml.find(u"albumSelectorList"_s)->property("interactive").toBool());
        }

        // One handle, the picker's: 40 x 4, 12 below the top.
        QQuickItem *handle = qml.find(u"albumSelectorHandle"_s);
        QCOMPARE(handle->size(), QSizeF(40, 4));
        // Centred across the width: (450 - 40) / 2 = 205 from the left.
        QCOMPARE(handle->mapToItem(modal, QPointF(0, 0)), QPointF((450 - 40) / 2, 12));
        QVERIFY(!qml.find(u"sheetHandle"_s)->isVisible());
        QCOMPARE(qml.find(u"albumSelectorBackground"_s)->property("radius").toReal(), 24.0);
        QCOMPARE(qml.find(u"albumSelectorTitle"_s)->property("text").toString(), u"앨범에 추가"_s);

        QQuickItem *create = qml.find(u"albumSelectorCreate"_s);
        if (count > 0) {
            QTRY_VERIFY(qml.find(u"albumRow1"_s));
            QQuickItem *row = qml.find(u"albumRow1"_s);
            QCOMPARE(QmlFixture::find(row, u"albumRowName"_s)->property("text").toString(), u"앨범 1"_s);
            QCOMPARE(QmlFixture::find(row, u"albumRowCount"_s)->property("text").toString(), u"3곡"_s);
            QCOMPARE(QmlFixture::find(qml.find(u"albumRow0"_s), u"albumRowCount"_s)->property("text").toString(),
                     u"0곡"_s);
            // No way to create one while albums exist.
            QVERIFY(!create->isVisible());
            QVERIFY(!qml.find(u"albumSelectorEmpty"_s)->isVisible());
        } else {
            QVERIFY(qml.find(u"albumSelectorEmptyText"_s)->isVisible());
            QCOMPARE(qml.find(u"albumSelectorEmptyText"_s)->property("text").toString(), u"앨범이 없습니다"_s);
            QVERIFY(create->isVisible());
            QCOMPARE(create->property("text").toString(), u"앨범 만들기"_s);
            QVERIFY(!qml.find(u"albumSelectorList"_s)->isVisible());
        }

        // Count and theme are part of the name, as in album_picker_20_dark, so the cases don't
        // overwrite each other's picture.
        saveScreenshot(qml.window, u"album_picker_%1_%2"_s.arg(count).arg(dark ? u"dark"_s : u"light"_s), 100);

        if (count > 0) {
            // Under the offscreen platform a list's rows miss a press that
            // comes before the sheet has been drawn; a person's tap never
            // comes that soon.
            QVERIFY(frameDrawn(qml.window));
            qml.click(qml.find(u"albumRow1"_s));
        } else {
            qml.click(create);
        }
        // The sheet leaves the window some time after the click, so this waits for it before the
        // record is compared.
        QTRY_VERIFY(!qml.find(u"albumSelectorModal"_s));
        QCOMPARE(p.calls->selected, count > 0 ? QStringList{u"album-1"_s} : QStringList());
        QCOMPARE(p.calls->created, count > 0 ? 0 : 1);
        QCOMPARE(p.calls->closedAtCreate, count > 0 ? QList<bool>() : QList<bool>{true});
        QCOMPARE(overlay.openCount(), 0);
        // Checked last so that warnings raised while the sheet closes count too.
        QVERIFY2(qml.warnings.isEmpty(), qPrintable(qml.warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestAlbumSelector)
#include "tst_album_selector.moc"
