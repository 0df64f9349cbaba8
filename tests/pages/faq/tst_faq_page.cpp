/*
 * Checks the FAQ screen against a server route that answers with six fixed entries, filtered by
 * the category asked for. The first tests drive FaqController alone, without a router: opening,
 * tapping and swiping tabs, searching and failing. The last two draw the page over the same
 * controller and check its spacing and what clicks and typing do. In each test the route is
 * installed before the first fetch, and the fetch must settle before the entries are compared.
 */
#include "idle_wait.h"
#include "layout_gaps.h"
#include "qml_fixture.h"
#include "support_screen_fixture.h"

#include "config/app_router.h"
#include "pages/faq/faq_controller.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QJsonObject faq(const QString &id, const QString &category, const QString &question, const QString &answer)
{
    return {{u"faq_id"_s, id}, {u"category"_s, category}, {u"question"_s, question}, {u"answer"_s, answer}};
}

// A FAQ whose every entry is known, of every category or of the one asked.
void installFaq(SupportScreenFixture &f)
{
    // The category is matched on the server's side as well, so a tap on a label really narrows
    // what the state holds: "category=pricing" brings f3 alone, a request without a query all six.
    // f5 and f6 belong to no tab and show that such entries stay hidden.
    f.server.route("GET", DevServer::api(u"/faq"_s), [](const DevRequest &request) {
        const QList<QJsonObject> all{
            faq(u"f1"_s, u"usage"_s, u"Play music?"_s, u"Press play."_s),
            faq(u"f2"_s, u"usage"_s, u"음악 재생"_s, u"재생 버튼을 누르세요"_s),
            faq(u"f3"_s, u"pricing"_s, u"환불"_s, u"7일 안에 환불"_s),
            faq(u"f4"_s, u"support"_s, u"소리"_s, u"음량을 확인하세요"_s),
            faq(u"f5"_s, u"etc"_s, u"기타 질문"_s, u"Press play."_s),
            faq(u"f6"_s, QString(), u"분류 없는 질문"_s, u"재생"_s),
        };
        // A missing query item reads as an empty string, which the loop below takes as "every
        // category".
        const QString category = request.query.queryItemValue(u"category"_s);
        QJsonArray data;
        for (const QJsonObject &entry : all) {
            if (category.isEmpty() || entry.value(u"category"_s).toString() == category)
                data << entry;
        }
        return DevAnswer::json(200, QJsonObject{{u"data"_s, data}});
    });
}

// Keeps the order of the entries, so a comparison with a list of ids checks the order as well.
QStringList ids(const QList<FaqItemResponse> &entries)
{
    QStringList found;
    for (const FaqItemResponse &entry : entries)
        found << entry.faqId;
    return found;
}

// The tab page on screen (the pages beside it are laid out too).
QQuickItem *currentPage(QmlFixture &view)
{
    // Read anew on each call, because the current item changes with the tab. Searching inside it
    // keeps tiles of the neighbouring pages, which have the same names, out of the result.
    return view.find(u"faqPages"_s)->property("currentItem").value<QQuickItem *>();
}

} // namespace

class TestFaqPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot once, before the first test.
    void initTestCase() { prepareScreenTests(); }

    // The first frame asks every category, with no query string at all; the
    // first tab then holds the "usage" entries.
    void openingFetchesEveryCategory()
    {
        // No router is needed here: the controller gets a null one, as in the other tests that
        // never navigate.
        SupportScreenFixture f;
        installFaq(f);
        FaqController screen(f.notifier, nullptr);
        screen.start();
        QVERIFY(f.settled());
        // One request, whose query is empty; an empty list would mean that no request was made.
        QCOMPARE(f.queries(u"/faq"_s), QStringList{QString()});
        QVERIFY(f.gets(u"/faq"_s).first().query.isEmpty());
        // All six entries are held, and the first tab picks its own two out of them.
        QCOMPARE(ids(screen.entries(0)), (QStringList{u"f1"_s, u"f2"_s}));
        QCOMPARE(screen.view(), FaqController::View::Pages);
    }

    // A tapped label fetches its category; a swipe fetches nothing and
    // filters what the state holds; the selected tab's label does nothing.
    void tapFetchesSwipeDoesNot()
    {
        SupportScreenFixture f;
        installFaq(f);
        FaqController screen(f.notifier, nullptr);
        screen.start();
        QVERIFY(f.settled());

        screen.tapTab(1);
        QCOMPARE(screen.currentTab(), 1);
        // The spinner shows as soon as the label is tapped, before the answer has come.
        QCOMPARE(screen.view(), FaqController::View::Spinner);
        QVERIFY(f.settled());
        QCOMPARE(f.queries(u"/faq"_s), (QStringList{QString(), u"category=pricing"_s}));
        QCOMPARE(ids(screen.entries(1)), QStringList{u"f3"_s});

        // Tab 1 is already selected, so this tap must send nothing; the count of requests below
        // covers it together with the swipe.
        screen.tapTab(1);
        screen.swipeTo(2);
        QCOMPARE(screen.currentTab(), 2);
        // There is no answer to wait for when no request is expected, so the test idles before it
        // counts; a stray request would make the count 3 instead of 2.
        idle(f, f.api);
        QCOMPARE(f.gets(u"/faq"_s).size(), 2);
        // The state still holds the answer for pricing, f3 alone, and filtering that for tab 2
        // leaves nothing.
        QVERIFY(screen.entries(2).isEmpty());
        QCOMPARE(screen.emptyText(), u"등록된 FAQ가 없습니다."_s);

        screen.tapTab(3);
        QVERIFY(f.settled());
        QCOMPARE(f.queries(u"/faq"_s).last(), u"category=support"_s);
        QCOMPARE(ids(screen.entries(3)), QStringList{u"f4"_s});
    }

    // The search runs here, on the exact text typed: letter case and
    // spaces count, and entries of other categories show on no tab.
    void searchFiltersEveryTab_data()
    {
        // There is no column for tab 2, because none of the six entries shows there; the test
        // expects it to be empty in every row.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("usage");
        QTest::addColumn<QStringList>("pricing");
        QTest::addColumn<QStringList>("support");
        QTest::newRow("none") << QString() << QStringList{u"f1"_s, u"f2"_s} << QStringList{u"f3"_s}
                              << QStringList{u"f4"_s};
        // Only the question of f1 has the capital P; its answer has "play" in small letters, so
        // the match comes from the question.
        QTest::newRow("in a question") << u"Play"_s << QStringList{u"f1"_s} << QStringList() << QStringList();
        QTest::newRow("in an answer") << u"버튼"_s << QStringList{u"f2"_s} << QStringList() << QStringList();
        QTest::newRow("in both") << u"환불"_s << QStringList() << QStringList{u"f3"_s} << QStringList();
        QTest::newRow("other letter case") << u"PLAY"_s << QStringList() << QStringList() << QStringList();
        // "환불" stands at the very end of both the question and the answer of f3, so the added
        // space finds nothing. A search that trimmed its text would find f3.
        QTest::newRow("trailing space") << u"환불 "_s << QStringList() << QStringList() << QStringList();
        QTest::newRow("inner space kept") << u"음악 재생"_s << QStringList{u"f2"_s} << QStringList() << QStringList();
        // The word is in the questions of f5 and f6 only, and neither belongs to a tab.
        QTest::newRow("only other categories") << u"질문"_s << QStringList() << QStringList() << QStringList();
    }

    void searchFiltersEveryTab()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, usage);
        QFETCH(QStringList, pricing);
        QFETCH(QStringList, support);
        SupportScreenFixture f;
        installFaq(f);
        FaqController screen(f.notifier, nullptr);
        screen.start();
        QVERIFY(f.settled());
        screen.setQuery(query);
        QCOMPARE(ids(screen.entries(0)), usage);
        QCOMPARE(ids(screen.entries(1)), pricing);
        QVERIFY(screen.entries(2).isEmpty());
        QCOMPARE(ids(screen.entries(3)), support);
        // Still the opening request alone: neither the search nor the change of tab contents asks
        // the server.
        QCOMPARE(f.gets(u"/faq"_s).size(), 1);
        if (!query.isEmpty())
            QCOMPARE(screen.emptyText(), u"'"_s + query + u"'에 대한 검색 결과가 없습니다."_s);
        // The entries were filtered, not dropped, so clearing the query brings them back without a
        // fetch.
        screen.clearQuery();
        QCOMPARE(ids(screen.entries(0)), (QStringList{u"f1"_s, u"f2"_s}));
    }

    // A failure shows the error view only while no entries are held; its
    // button fetches every category again.
    void errorViewOnlyWithoutEntries()
    {
        SupportScreenFixture f;
        installFaq(f);
        FaqController screen(f.notifier, nullptr);
        // The queued error answers the next request only; after that the installed route serves
        // again, which lets the later retry succeed.
        f.server.enqueue("GET", DevServer::api(u"/faq"_s), DevAnswer::error(500, u"INTERNAL"_s));
        screen.start();
        QVERIFY(f.settled());
        QCOMPARE(screen.view(), FaqController::View::Error);

        // Selects another tab first, so that the retry can be told apart from a fetch of the
        // selected tab's category: its query must be empty.
        screen.tapTab(2);
        QVERIFY(f.settled());
        screen.retry();
        QVERIFY(f.settled());
        QCOMPARE(f.queries(u"/faq"_s).last(), QString());
        QCOMPARE(screen.view(), FaqController::View::Pages);

        // The second failure comes while six entries are held, the case in which the pages must
        // stay.
        f.server.enqueue("GET", DevServer::api(u"/faq"_s), DevAnswer::error(500, u"INTERNAL"_s));
        screen.retry();
        QVERIFY(f.settled());
        // Shows that the failure did reach the state; without this the view could be Pages simply
        // because nothing had failed.
        QVERIFY(f.state().errorMessage.has_value());
        QCOMPARE(screen.view(), FaqController::View::Pages);
        QCOMPARE(ids(screen.entries(0)), (QStringList{u"f1"_s, u"f2"_s}));
    }

    // The gaps the screen names, as drawn: the search field's 16 around
    // and 8 below, the list's 8 above, an entry's 16 at the sides and 2
    // above and below, its tile's 12 at the sides and, opened, 16 below;
    // the empty view's 12 and 16.
    void namedGaps()
    {
        SupportScreenFixture f;
        installFaq(f);
        AppRouter router{RouteTable::desktop(), [] { return RedirectState{true, false, true}; }};
        FaqController screen(f.notifier, &router);
        QmlFixture view;
        QQuickItem *page = view.create("FAQPage { width: 450; height: 800 }",
                                       {{u"controller"_s, QVariant::fromValue(&screen)}});
        QVERIFY2(page, qPrintable(view.warnings.join(u'\n')));
        QVERIFY(view.ready());
        QVERIFY(f.settled());
        // Two tiles, f1 and f2: the usage tab is the one on screen at the start.
        QTRY_COMPARE(allShown(currentPage(view), u"faqTile"_s).size(), 2);
        QQuickItem *tile = allShown(currentPage(view), u"faqTile"_s).first();
        view.click(allShown(tile, u"expandableTileHeader"_s).first());
        QTRY_COMPARE(allShown(tile, u"faqAnswer"_s).size(), 1);
        // The gaps are measured on the fully opened tile; at a lower openness the space below the
        // answer would not be final yet.
        QTRY_COMPARE(tile->property("openness").toReal(), 1.0);
        // A frame is drawn after the last change, so the items are measured where the layout has
        // put them.
        QVERIFY(frameDrawn(view.window));
        const QList<LayoutGap> gaps{
            {u"search below the bar"_s, u"appScaffoldTopBar"_s, u"faqSearch"_s, LayoutGap::Below, 16},
            {u"search's left inset"_s, u"faqPage"_s, u"faqSearch"_s, LayoutGap::Left, 16},
            {u"search's right inset"_s, u"faqPage"_s, u"faqSearch"_s, LayoutGap::Right, 16},
            {u"search to the tabs"_s, u"faqSearch"_s, u"faqTabs"_s, LayoutGap::Below, 8},
        };
        VERIFY_GAPS(page, gaps);
        // The first tile lies 10 below the top of the list: the list's own 8 and the 2 above each
        // entry.
        const QList<LayoutGap> list{
            {u"list's 8 and the entry's 2 above"_s, u"faqList"_s, u"faqTile"_s, LayoutGap::Top, 8 + 2},
            {u"entry's side space"_s, u"faqList"_s, u"faqTile"_s, LayoutGap::Left, 16},
            {u"tile's side space"_s, u"faqTile"_s, u"faqQBadge"_s, LayoutGap::Left, 12},
            {u"opened part's side space"_s, u"faqTile"_s, u"faqAnswer"_s, LayoutGap::Left, 12},
            {u"opened part's space below"_s, u"faqTile"_s, u"faqAnswer"_s, LayoutGap::Bottom, 16},
        };
        // Measured inside the current page, since the pages beside it are laid out with items of
        // the same names.
        VERIFY_GAPS(currentPage(view), list);
        const QList<QQuickItem *> tiles = allShown(currentPage(view), u"faqTile"_s);
        // Between two entries lie the 2 below the first and the 2 above the second, 4 in all.
        QCOMPARE(measuredGap(tiles[0], tiles[1], LayoutGap::Below), 2.0 + 2.0);

        // "xyz" is in no question and no answer, so the empty view replaces the list and its gaps
        // can be measured.
        view.click(view.find(u"faqSearch"_s));
        view.type(u"xyz"_s);
        QTRY_VERIFY(!allShown(currentPage(view), u"faqEmpty"_s).isEmpty());
        QVERIFY(frameDrawn(view.window));
        const QList<LayoutGap> empty{
            {u"circle to the text"_s, u"faqEmptyIcon"_s, u"faqEmptyText"_s, LayoutGap::Below, 12},
            {u"text to the reset button"_s, u"faqEmptyText"_s, u"faqReset"_s, LayoutGap::Below, 16},
        };
        VERIFY_GAPS(currentPage(view), empty);
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join(u'\n')));
    }

    // The page: the four tabs, the Q badges, a tile that opens to its
    // answer, the search's empty view whose "초기화" brings the entries
    // back, a tapped label's fetch, and the footer's link to the inquiry
    // screen.
    void pageShowsTheTabsAndTheirEntries()
    {
        SupportScreenFixture f;
        installFaq(f);
        AppRouter router{RouteTable::desktop(), [] { return RedirectState{true, false, true}; }};
        // The router starts on the FAQ route, so that the change to "/inquiry" at the end can only
        // come from the link.
        router.push(u"/faq"_s);
        FaqController screen(f.notifier, &router);
        QmlFixture view;
        QQuickItem *page = view.create("FAQPage { width: 450; height: 800 }",
                                       {{u"controller"_s, QVariant::fromValue(&screen)}});
        QVERIFY2(page, qPrintable(view.warnings.join(u'\n')));
        QVERIFY(view.ready());
        // The test never calls start(): this first request comes from showing the page.
        QTRY_COMPARE(f.gets(u"/faq"_s).size(), 1);
        QVERIFY(f.settled());
        QTRY_COMPARE(allShown(currentPage(view), u"faqTile"_s).size(), 2);
        // The texts are joined before the search, so a label also counts when it is only part of a
        // longer text on the page.
        const QStringList shown = shownTexts(page);
        for (const QString &text : {u"자주 묻는 질문"_s, u"일반"_s, u"결제"_s, u"음악"_s, u"기술"_s, u"Play music?"_s,
                                    u"Q"_s, u"1:1 문의"_s})
            QVERIFY2(shown.join(u'|').contains(text), qPrintable(text));
        QCOMPARE(allShown(page, u"faqQBadge"_s).first()->width(), 24.0);

        QQuickItem *tile = allShown(currentPage(view), u"faqTile"_s).first();
        // Checked before the click, so that the answer found afterwards is known to come from
        // opening the tile.
        QVERIFY(allShown(tile, u"faqAnswer"_s).isEmpty());
        view.click(allShown(tile, u"expandableTileHeader"_s).first());
        QTRY_COMPARE(allShown(tile, u"faqAnswer"_s).size(), 1);
        QVERIFY(shownTexts(tile).contains(u"Press play."_s));
        saveScreenshot(view.window, u"faq"_s);

        // A search that finds nothing on this tab, then "초기화".
        QQuickItem *search = view.find(u"faqSearch"_s);
        view.click(search);
        view.type(u"xyz"_s);
        // Waits until the typed text has reached the controller, which does the filtering.
        QTRY_COMPARE(screen.query(), u"xyz"_s);
        QTRY_VERIFY(!allShown(currentPage(view), u"faqEmpty"_s).isEmpty());
        QVERIFY(shownTexts(page).contains(u"'xyz'에 대한 검색 결과가 없습니다."_s));
        saveScreenshot(view.window, u"faq_search_empty"_s);
        view.click(allShown(currentPage(view), u"faqReset"_s).first());
        QTRY_COMPARE(screen.query(), QString());
        // The reset has to empty the field as well as the controller's query, or the two would
        // disagree.
        QCOMPARE(search->property("text").toString(), QString());
        QTRY_COMPARE(allShown(currentPage(view), u"faqTile"_s).size(), 2);
        // Opening the tile, searching and resetting have sent nothing beyond the opening request.
        QCOMPARE(f.gets(u"/faq"_s).size(), 1);

        // A tapped label asks its category.
        const QList<QQuickItem *> labels = allShown(page, u"faqTabButton"_s);
        QCOMPARE(labels.size(), 4);
        // The second label stands for tab 1, whose category is "pricing".
        view.click(labels[1]);
        QTRY_COMPARE(f.gets(u"/faq"_s).size(), 2);
        QCOMPARE(f.queries(u"/faq"_s).last(), u"category=pricing"_s);
        QVERIFY(f.settled());
        QTRY_COMPARE(screen.currentTab(), 1);

        view.click(view.find(u"faqInquiryLink"_s));
        QTRY_COMPARE(router.location(), u"/inquiry"_s);
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestFaqPage)
#include "tst_faq_page.moc"
