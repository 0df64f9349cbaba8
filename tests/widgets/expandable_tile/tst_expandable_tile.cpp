/*
 * Loads one QML scene holding two expandable tiles and checks that a tile opens and closes on taps
 * and accepts the parts a caller puts in. Both tests build a QmlFixture of their own from the
 * shared scene string, look items up by objectName and compare heights, visibility and properties
 * with what the scene declares. They share no state, so they can run in either order after
 * prepareScreenTests.
 */
#include "qml_fixture.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Three rows of 20 make plainContent 60 high, which the tap test relies on. The second tile sets
// outlined, leading and titleItem, while the first leaves them at their defaults.
const QByteArray tiles = R"(
Column {
    width: 400
    ExpandableTile {
        objectName: "plain"
        width: parent.width
        title: "오픈소스 라이브러리"
        subtitle: "6개의 라이브러리 사용"
        Column {
            objectName: "plainContent"
            width: parent.width
            Repeater { model: 3; Text { text: "행 " + index; height: 20 } }
        }
    }
    ExpandableTile {
        objectName: "custom"
        width: parent.width
        outlined: false
        leading: Rectangle { objectName: "leadingBox"; width: 20; height: 20 }
        titleItem: Text { objectName: "customTitle"; text: "버전 1.0.0" }
        Text { text: "변경 사항"; height: 30 }
    }
}
)";

} // namespace

class TestExpandableTile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareScreenTests(); }

    // Closed at first: only the header; a tap opens it to the content's
    // height and a second one closes it again.
    void tapTogglesTheContent()
    {
        QmlFixture f;
        QVERIFY(f.ready());
        QVERIFY2(f.create(tiles), qPrintable(f.warnings.join(u'\n')));
        QQuickItem *tile = f.find(u"plain"_s);
        QQuickItem *header = QmlFixture::find(tile, u"expandableTileHeader"_s);
        QVERIFY(tile && header);
        QCOMPARE(tile->property("expanded").toBool(), false);
        // Equal heights show that closed content takes no room, not merely that it is hidden.
        QCOMPARE(tile->height(), header->height());
        QVERIFY(!QmlFixture::find(tile, u"expandableTileContent"_s)->isVisible());

        f.click(header);
        QVERIFY(tile->property("expanded").toBool());
        const qreal content = QmlFixture::find(tile, u"plainContent"_s)->height();
        QCOMPARE(content, 60.0);
        // The expected height is the header plus 60 of content plus 16. It is polled because the
        // height may arrive over later frames, while the expanded flag must change at once.
        QTRY_COMPARE(tile->height(), header->height() + content + 16);

        f.click(header);
        QVERIFY(!tile->property("expanded").toBool());
        QTRY_COMPARE(tile->height(), header->height());
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join(u'\n')));
    }

    // A caller's title and leading item replace the texts; the outline can
    // be left off.
    void customTitleAndLeadingItem()
    {
        QmlFixture f;
        QVERIFY(f.ready());
        QVERIFY2(f.create(tiles), qPrintable(f.warnings.join(u'\n')));
        QQuickItem *tile = f.find(u"custom"_s);
        QVERIFY(QmlFixture::find(tile, u"customTitle"_s));
        QVERIFY(QmlFixture::find(tile, u"leadingBox"_s));
        QVERIFY(!QmlFixture::find(tile, u"expandableTileTitle"_s)->isVisible());
        QCOMPARE(tile->property("outlined").toBool(), false);
        QCOMPARE(f.find(u"plain"_s)->property("outlined").toBool(), true);
    }
};

QTEST_MAIN(TestExpandableTile)
#include "tst_expandable_tile.moc"
