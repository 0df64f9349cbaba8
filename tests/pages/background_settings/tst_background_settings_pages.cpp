/*
 * Runs the desktop and the TV picker page in a QML window over a live controller and checks
 * layout, hover, selection, keys and scrolling. A test queues the server's answer on the fixture,
 * opens the screen, waits until loading has ended and then builds a PageView over the controller.
 * Input goes in through the window as clicks, pointer moves or keys; results are read from items
 * looked up by object name or from the background notifier, which holds the choice. The view is
 * declared after the fixture, so it is destroyed first and its page does not outlive the
 * controller.
 */
#include "background_picker_fixture.h"
#include "qml_fixture.h"

#include <QQuickItem>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A picker page over the fixture's controller in a window of its own. The
// TV page stands in a root that, as the overlay host does, gives arrow keys
// nobody used to directional focus, and counts them.
struct PageView {
    QmlFixture qml;
    // The tests check this before going on, since a constructor cannot make a test fail by itself;
    // the QML warnings tell why a page did not load.
    QQuickItem *root = nullptr;

    // Call openScreen() first: the page gets the pointer that f.controller holds now, and a later
    // openScreen() would destroy that controller under it.
    PageView(BackgroundPickerFixture &f, bool tv)
    {
        if (tv) {
            qml.window.resize(1280, 720);
            // An unaccepted key travels from the focused item up through its parents, so this
            // handler sees only what the page did not use. The count goes up before moveFocus() is
            // tried, so a key that finds nowhere to go is counted too.
            root = qml.create("Item {\n"
                              "    property alias controller: picker.controller\n"
                              "    property int passedOn: 0\n"
                              "    width: 1280; height: 720; focus: true\n"
                              "    Keys.onPressed: (event) => {\n"
                              "        passedOn++\n"
                              "        event.accepted = DirectionalFocus.moveFocus(event.key)\n"
                              "    }\n"
                              "    TvBackgroundSettingsPage { id: picker; anchors.fill: parent; focus: true }\n"
                              "}",
                              {{u"controller"_s, QVariant::fromValue(f.controller.get())}});
        } else {
            root = qml.create("DesktopBackgroundSettingsPage { width: 450; height: 800 }",
                              {{u"controller"_s, QVariant::fromValue(f.controller.get())}});
        }
    }

    QQuickItem *item(const QString &name) const { return qml.find(name); }
    bool shown(const QString &name) const
    {
        // An item that was not created and one that is hidden both count as not shown, so callers
        // need not know which way the page takes it away.
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    // Meant for the TV root, which declares the property; a root without it would read as 0.
    int passedOn() const { return root->property("passedOn").toInt(); }
    QString focusedName() const
    {
        QQuickItem *focused = qml.window.activeFocusItem();
        return focused ? focused->objectName() : QString();
    }

    // The desktop's cards, as the page lays them out: category by category,
    // row by row, left to right.
    QList<QQuickItem *> cards() const
    {
        QList<QQuickItem *> found = allShown(root, u"backgroundCard"_s);
        // Cards of different categories have different parents, so they are compared in scene
        // coordinates. Equal y means the same row, and the match is exact: a card scaled about its
        // centre has its corner shifted and could sort out of turn, so read positions before a
        // card is hovered.
        std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
            const QPointF pa = a->mapToScene(QPointF());
            const QPointF pb = b->mapToScene(QPointF());
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        return found;
    }

    QQuickItem *card(const QString &id) const
    {
        // Searches only what cards() returns, and gives null for an id that none of those cards
        // has.
        for (QQuickItem *card : cards()) {
            if (card->property("backgroundId").toString() == id)
                return card;
        }
        return nullptr;
    }

    // The cards marked as selected: border and check.
    QStringList marked() const
    {
        QStringList ids;
        for (QQuickItem *card : cards()) {
            // Both marks are used without a null check, so a card has to contain them even while
            // they are hidden.
            const bool border = QmlFixture::find(card, u"backgroundCardBorder"_s)->isVisible();
            const bool check = QmlFixture::find(card, u"backgroundCardCheck"_s)->isVisible();
            // Returns a text that is no card's id, so a comparison with the expected ids fails and
            // its message names the reason.
            if (border != check)
                return {u"border and check disagree"_s};
            if (border)
                ids << card->property("backgroundId").toString();
        }
        return ids;
    }

    // The mapped rectangle includes the item's scale, so gaps and proportions come out true only
    // while the card is at scale 1.
    static QRectF rectOf(QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }
};

} // namespace

class TestBackgroundSettingsPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareScreenTests(); }

    // The top bar, the information box and the categories with their
    // counts; cards two to a row, 12 apart both ways, 1.6 times as wide as
    // high; a click selects, the top bar's "선택 해제" shows only then and
    // leaves no card marked.
    void desktopPageShowsTheCatalogue()
    {
        BackgroundPickerFixture f;
        // Queued before openScreen(), which starts the fetch. Since settled() then waits for its
        // end, the page is built over a complete catalogue.
        f.answerCatalogue(f.catalogue());
        f.openScreen();
        QVERIFY(f.settled());
        PageView v(f, false);
        QVERIFY2(v.root, qPrintable(v.qml.warnings.join(u'\n')));
        QVERIFY(v.qml.ready());

        const QStringList shown = shownTexts(v.root);
        // "3" is the count beside "자연" (bg-forest, bg-sea, bg-snow); "기타" heads bg-plain, which is
        // sent without a category.
        for (const QString &text : {u"배경 이미지 설정"_s, u"자연"_s, u"3"_s, u"도시"_s, u"기타"_s, u"숲"_s, u"단색"_s})
            QVERIFY2(shown.contains(text), qPrintable(text));
        // indexOf() gives -1 for a missing text, which would pass as coming first; the loop above
        // has already ruled that out.
        QVERIFY(shown.indexOf(u"자연"_s) < shown.indexOf(u"도시"_s));
        QVERIFY(shown.indexOf(u"도시"_s) < shown.indexOf(u"기타"_s));
        QCOMPARE(v.item(u"backgroundInfoText"_s)->property("text").toString(),
                 u"선택한 배경은 TV 앱과 데스크탑 앱에서 공유됩니다. 배경화면 모드(F11) 진입 시 이 이미지가 전체화면으로 표시됩니다."_s);
        QCOMPARE(v.item(u"appScaffoldBack"_s)->property("toolTip").toString(), u"뒤로"_s);
        QCOMPARE(v.item(u"appScaffoldTopBar"_s)->height(), 56.0);
        QVERIFY(!v.shown(u"backgroundSettingsSpinner"_s));

        const QList<QQuickItem *> cards = v.cards();
        QCOMPARE(cards.size(), 5);
        // Three cards at two to a row: forest and sea side by side, then snow alone under forest.
        const QRectF forest = PageView::rectOf(cards[0]);
        const QRectF sea = PageView::rectOf(cards[1]);
        const QRectF snow = PageView::rectOf(cards[2]);
        QCOMPARE(sea.left() - forest.right(), 12.0);
        QCOMPARE(sea.top(), forest.top());
        QCOMPARE(snow.left(), forest.left());
        QCOMPARE(snow.top() - forest.bottom(), 12.0);
        QCOMPARE(forest.width() / forest.height(), 1.6);
        QCOMPARE(v.marked(), QStringList());
        QVERIFY(!v.shown(u"backgroundClearButton"_s));

        v.qml.click(v.card(u"bg-sea"_s));
        // Asked of the notifier and not of the page, which shows that the click reached the shared
        // choice.
        QCOMPARE(f.backgrounds().selectedBackgroundId(), u"bg-sea"_s);
        QCOMPARE(v.marked(), QStringList({"bg-sea"}));
        QVERIFY(v.shown(u"backgroundClearButton"_s));
        saveScreenshot(v.qml.window, u"desktop_background_settings"_s, 800);

        v.qml.click(v.item(u"backgroundClearButton"_s));
        QVERIFY(!f.backgrounds().state().hasSelection());
        QCOMPARE(v.marked(), QStringList());
        QVERIFY(!v.shown(u"backgroundClearButton"_s));
        // Checked last, so that warnings raised by the clicks count as well as those from loading.
        QVERIFY2(v.qml.warnings.isEmpty(), qPrintable(v.qml.warnings.join(u'\n')));
    }

    // Under the pointer a card shows the hand, grows to 1.03 and casts its
    // shadow; off it, it shrinks back. Its neighbour stays as it is.
    void desktopCardHover()
    {
        BackgroundPickerFixture f;
        f.answerCatalogue(f.catalogue());
        f.openScreen();
        QVERIFY(f.settled());
        PageView v(f, false);
        QVERIFY(v.root && v.qml.ready());
        QQuickItem *card = v.card(u"bg-forest"_s);
        QQuickItem *neighbour = v.card(u"bg-sea"_s);
        QVERIFY(card && neighbour);
        QQuickItem *shadow = QmlFixture::find(card, u"backgroundCardShadow"_s);
        QCOMPARE(card->scale(), 1.0);
        QCOMPARE(shadow->opacity(), 0.0);

        // mouseMove() takes window coordinates, hence the mapping. The centre stays under the
        // pointer while the card grows around it.
        QTest::mouseMove(&v.qml.window, card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint());
        QTRY_VERIFY(card->property("hovered").toBool());
        QTRY_COMPARE(card->scale(), 1.03);
        QTRY_COMPARE(shadow->opacity(), 1.0);
        QVERIFY2(misfitShadows(card).isEmpty(), qPrintable(misfitShadows(card).join(u'\n')));
        QCOMPARE(QmlFixture::find(card, u"backgroundCardArea"_s)->property("cursorShape").toInt(),
                 int(Qt::PointingHandCursor));
        // Looked at only after the hovered card has reached its full size, when a neighbour
        // growing along with it would show.
        QCOMPARE(neighbour->scale(), 1.0);

        // Ten pixels in from the bottom right corner of the 450 by 800 page: still on the page,
        // but off the first card.
        QTest::mouseMove(&v.qml.window, QPoint(440, 790));
        QTRY_VERIFY(!card->property("hovered").toBool());
        QTRY_COMPARE(card->scale(), 1.0);
        QTRY_COMPARE(shadow->opacity(), 0.0);
    }

    // An empty catalogue: the picker's own text and "다시 시도", which asks
    // again; on the TV it has the focus.
    void emptyView_data()
    {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<QString>("textName");
        QTest::addColumn<QString>("retryName");
        QTest::addColumn<QString>("text");
        QTest::newRow("desktop") << false << "backgroundSettingsEmptyText" << "backgroundRetryButton"
                                 << "배경 이미지가 없습니다";
        // The TV text ends in a full stop and the desktop text does not; the comparison is exact,
        // so the rows cannot share one text.
        QTest::newRow("tv") << true << "tvBackgroundEmptyText" << "tvBackgroundRetry" << "배경 이미지가 없습니다.";
    }

    void emptyView()
    {
        QFETCH(bool, tv);
        QFETCH(QString, textName);
        QFETCH(QString, retryName);
        QFETCH(QString, text);

        BackgroundPickerFixture f;
        f.answerCatalogue(QJsonArray());
        f.openScreen(tv);
        QVERIFY(f.settled());
        PageView v(f, tv);
        QVERIFY2(v.root, qPrintable(v.qml.warnings.join(u'\n')));
        QVERIFY(v.qml.ready());
        QTRY_VERIFY(v.shown(retryName));
        QCOMPARE(v.item(textName)->property("text").toString(), text);
        if (tv) {
            // The Return key sent below goes to the focused item, so the button must have the
            // focus by then.
            QTRY_COMPARE(v.focusedName(), retryName);
            QVERIFY(!v.shown(u"tvBackgroundClear"_s));
        }
        QVERIFY(shownTexts(v.root).contains(u"다시 시도"_s));

        f.answerCatalogue(f.catalogue());
        if (tv)
            v.qml.key(Qt::Key_Return);
        else
            v.qml.click(v.item(retryName));
        // One request from openScreen() and one from the retry; the fixture cleared the list after
        // its own set-up.
        QTRY_COMPARE(f.catalogueRequests(), 2);
        QTRY_VERIFY(!v.shown(retryName));
        QVERIFY2(v.qml.warnings.isEmpty(), qPrintable(v.qml.warnings.join(u'\n')));
    }

    // The first row's first card has the focus. Left and right stay in the
    // row and are used up at its ends; up and down go on to directional
    // focus, which moves between rows. Enter selects the focused card;
    // "선택 해제" shows while one is selected.
    void tvRowKeys()
    {
        BackgroundPickerFixture f;
        f.answerCatalogue(f.catalogue());
        f.openScreen(true);
        QVERIFY(f.settled());
        PageView v(f, true);
        QVERIFY2(v.root, qPrintable(v.qml.warnings.join(u'\n')));
        QVERIFY(v.qml.ready());
        QTRY_COMPARE(v.focusedName(), u"자연_bg_0"_s);
        QVERIFY(!v.shown(u"tvBackgroundClear"_s));

        // A key and what must hold right after it; passedOn is the running total, not the change
        // made by this key.
        struct Step {
            int key;
            QString focused;
            int passedOn;
        };
        // "자연" has cards 0 to 2, so the third Right finds no card and is used up: focus stays on 2
        // and the total at 0. Down is passed on and makes it 1. "도시" has a single card, so Right
        // and Left are both used up there and the total stays 1.
        const QList<Step> steps{
            {Qt::Key_Left, u"자연_bg_0"_s, 0},  {Qt::Key_Right, u"자연_bg_1"_s, 0},
            {Qt::Key_Right, u"자연_bg_2"_s, 0}, {Qt::Key_Right, u"자연_bg_2"_s, 0},
            {Qt::Key_Left, u"자연_bg_1"_s, 0},  {Qt::Key_Down, u"도시_bg_0"_s, 1},
            {Qt::Key_Right, u"도시_bg_0"_s, 1}, {Qt::Key_Left, u"도시_bg_0"_s, 1},
        };
        for (const Step &step : steps) {
            v.qml.key(step.key);
            QCOMPARE(v.focusedName(), step.focused);
            QCOMPARE(v.passedOn(), step.passedOn);
        }

        v.qml.key(Qt::Key_Return);
        QCOMPARE(f.backgrounds().selectedBackgroundId(), u"bg-city"_s);
        QVERIFY(v.item(u"도시_bg_0"_s)->isVisible());
        QVERIFY(QmlFixture::find(v.item(u"도시_bg_0"_s), u"tvBackgroundCardCheck"_s)->isVisible());
        QVERIFY(!QmlFixture::find(v.item(u"자연_bg_0"_s), u"tvBackgroundCardCheck"_s)->isVisible());
        QTRY_VERIFY(v.shown(u"tvBackgroundClear"_s));
        // The focused card grows while focused.
        QTRY_COMPARE(v.item(u"도시_bg_0"_s)->scale(), 1.05);
        QCOMPARE(v.item(u"자연_bg_0"_s)->scale(), 1.0);
        saveScreenshot(v.qml.window, u"tv_background_settings"_s, 800, QPoint(1270, 710));

        // Focus is set directly, so this step does not depend on which key leads from the cards to
        // the button.
        v.item(u"tvBackgroundClear"_s)->forceActiveFocus();
        v.qml.key(Qt::Key_Return);
        QVERIFY(!f.backgrounds().state().hasSelection());
        QVERIFY(!v.shown(u"tvBackgroundClear"_s));
        QVERIFY(!QmlFixture::find(v.item(u"도시_bg_0"_s), u"tvBackgroundCardCheck"_s)->isVisible());
        QVERIFY2(v.qml.warnings.isEmpty(), qPrintable(v.qml.warnings.join(u'\n')));
    }

    // A card moved to scrolls its row so that it stands at 0.3 of the room
    // beside it, or as far as the row goes.
    void tvCardScrollsIntoView()
    {
        BackgroundPickerFixture f;
        QJsonArray many;
        for (int i = 0; i < 8; ++i)
            many.append(f.entry(u"bg-%1"_s.arg(i), u"배경 %1"_s.arg(i), u"자연"_s));
        f.answerCatalogue(many);
        f.openScreen(true);
        QVERIFY(f.settled());
        PageView v(f, true);
        QVERIFY(v.root && v.qml.ready());
        QTRY_COMPARE(v.focusedName(), u"자연_bg_0"_s);
        // All eight entries share one category, so there is a single strip for this name to find.
        QQuickItem *strip = v.item(u"tvCategoryStrip"_s);
        // At rest the row starts 48 before its content, which is its left margin; the end position
        // below adds the same 48 on the right.
        QCOMPARE(strip->property("contentX").toReal(), -48.0);

        for (int i = 1; i <= 4; ++i)
            v.qml.key(Qt::Key_Right);
        QCOMPARE(v.focusedName(), u"자연_bg_4"_s);
        // The card's parent is what the row positions, so its x is the place within the scrolled
        // content.
        const QQuickItem *slot = v.item(u"자연_bg_4"_s)->parentItem();
        const qreal origin = strip->property("originX").toReal();
        const qreal end = origin + strip->property("contentWidth").toReal() + 48 - strip->width();
        // With a strip 1000 wide and a slot of 200, say, 800 is left beside the card, and 0.3 of
        // it puts the card 240 from the strip's left edge.
        QTRY_COMPARE(strip->property("contentX").toReal(), slot->x() - 0.3 * (strip->width() - slot->width()));

        // Four presses from card 4, but only three cards follow: the last press is used up at card
        // 7. There the 0.3 position would lie past the end, so the row stops at its limit.
        for (int i = 5; i <= 8; ++i)
            v.qml.key(Qt::Key_Right);
        QCOMPARE(v.focusedName(), u"자연_bg_7"_s);
        QTRY_COMPARE(strip->property("contentX").toReal(), end);
    }
};

// The class is declared in a source file, so its generated meta-object code has to be included
// here, after the class.
QTEST_MAIN(TestBackgroundSettingsPages)
#include "tst_background_settings_pages.moc"
