/*
 * Checks the screen of one theme at two levels: ThemeDetailController by itself, and the drawn
 * page inside the application's router. The controller picks its theme by id out of the content
 * state's home themes, which are either held already or fetched when it starts. From that follow
 * its view (spinner, grid, empty or not found), its title and texts, and the rows of its cells.
 * Server answers are queued before the first fetch, and results are read once the themes have
 * stopped loading.
 */
#include "content_screen_fixture.h"

#include "pages/playlist_detail/playlist_detail_flow.h"
#include "pages/theme_detail/theme_detail_controller.h"
#include "widgets/row_list_model.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using View = ThemeDetailController::View;

struct ThemeFixture : ContentScreenFixture {
    // Works on providers that belong to the base fixture. As a member of the derived struct it is
    // destroyed before them.
    std::unique_ptr<ThemeDetailController> controller;

    // The screen's controller as the page builds it, started after its
    // first frame.
    ThemeDetailController &openScreen(const QString &themeId)
    {
        // Opening a second screen replaces this controller, and a reference returned earlier is
        // then no longer valid.
        controller = std::make_unique<ThemeDetailController>(content(), container->playbackProvider(),
                                                             container->appProvider(), container->overlayProvider(),
                                                             &router(), themeId);
        // Starting is a separate step from building; with no themes held, it sets off the fetch.
        controller->start();
        return *controller;
    }

    bool themesSettled()
    {
        // Gives false if the themes are still loading when the wait times out. It is true at once
        // when nothing is loading, so it has to be called after the screen was started.
        return QTest::qWaitFor([this] { return !content().state().isThemesLoading; });
    }
};

// The server's one theme, which lists nothing.
DevAnswer themeWithoutLumolists()
{
    // The lumolists array is present but empty: the theme is found, so the screen must say that it
    // has no lumolists, not that the theme is missing.
    return DevAnswer::data(QJsonArray{QJsonObject{
        {"theme_id", "theme-quiet"}, {"theme_name", "조용한 시간"}, {"display_order", 0}, {"lumolists", QJsonArray()}}});
}

} // namespace

Q_DECLARE_METATYPE(DevAnswer)

class TestThemeDetail : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareScreenTests(false); }

    // Themes already held (the home tab loaded them) or fetched by the
    // screen itself; the theme listed or not, with or without lumolists.
    void view_data()
    {
        // Each row names where the themes come from, what the server answers and what the screen
        // must show. The last column counts the theme requests made by the screen: 0 when the
        // themes were held, 1 when it fetched them.
        QTest::addColumn<bool>("held");
        QTest::addColumn<std::optional<DevAnswer>>("answer"); // none: the demo themes
        QTest::addColumn<QString>("themeId");
        QTest::addColumn<View>("view");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("emptyTitle");
        QTest::addColumn<QString>("emptySubtitle");
        QTest::addColumn<int>("requests");

        const QString notFound = u"테마를 찾을 수 없습니다"_s;
        const QString goHome = u"홈 화면으로 돌아가서 다시 시도해주세요."_s;
        const QString noLumolists = u"루모리스트가 없습니다"_s;
        const QString later = u"잠시 후 다시 확인해주세요."_s;
        const std::optional<DevAnswer> demo;
        const std::optional<DevAnswer> quiet = themeWithoutLumolists();

        QTest::newRow("held, listed") << true << demo << "theme-cafe" << View::Grid << "카페에 어울리는 음악" << ""
                                      << "" << 0;
        // A theme that is not listed has no name to show, so the title falls back to the general
        // "테마 상세".
        QTest::newRow("held, not listed")
            << true << demo << "theme-gone" << View::NotFound << "테마 상세" << notFound << goHome << 0;
        QTest::newRow("held, without lumolists")
            << true << quiet << "theme-quiet" << View::Empty << "조용한 시간" << noLumolists << later << 0;
        QTest::newRow("fetched, listed") << false << demo << "theme-focus" << View::Grid << "집중이 필요할 때" << ""
                                         << "" << 1;
        QTest::newRow("fetched, not listed")
            << false << demo << "theme-gone" << View::NotFound << "테마 상세" << notFound << goHome << 1;
        QTest::newRow("fetched, without lumolists")
            << false << quiet << "theme-quiet" << View::Empty << "조용한 시간" << noLumolists << later << 1;
        // A failed fetch leaves the theme unknown and ends in the same view and texts as a theme
        // that is not listed.
        QTest::newRow("fetch failed")
            << false << std::optional<DevAnswer>(DevAnswer::error(500, u"INTERNAL"_s)) << "theme-cafe"
            << View::NotFound << "테마 상세" << notFound << goHome << 1;
    }

    void view()
    {
        QFETCH(bool, held);
        QFETCH(std::optional<DevAnswer>, answer);
        QFETCH(QString, themeId);
        QFETCH(View, view);
        QFETCH(QString, title);
        QFETCH(QString, emptyTitle);
        QFETCH(QString, emptySubtitle);
        QFETCH(int, requests);

        ThemeFixture f;
        // Queued before either way of loading, so the same answer serves the fetch made ahead and
        // the one made by the screen.
        if (answer)
            f.server.enqueue("GET", DevServer::api(u"/home-themes"_s), *answer);
        if (held) {
            // Loads the themes as an earlier screen would, then forgets that request so that the
            // count at the end covers this screen alone.
            wait(f.content().fetchHomeThemes());
            f.server.clearRequests();
        }
        ThemeDetailController &screen = f.openScreen(themeId);
        if (!held) {
            // While the themes load, nothing is known about this one.
            QCOMPARE(screen.view(), View::Spinner);
            QCOMPARE(screen.title(), u"테마 상세"_s);
        }
        // Returns at once in the held rows, where the screen starts no fetch.
        QVERIFY(f.themesSettled());
        QCOMPARE(screen.view(), view);
        QCOMPARE(screen.title(), title);
        QCOMPARE(screen.emptyTitle(), emptyTitle);
        QCOMPARE(screen.emptySubtitle(), emptySubtitle);
        // Cells exist exactly when the grid is shown; the other views must leave the model empty.
        QCOMPARE(screen.lumolists()->rowCount() > 0, view == View::Grid);
        QCOMPARE(f.requests(u"/home-themes"_s), requests);
    }

    // The cells are the theme's lumolists in the server's order, which is
    // neither sorted nor the home rows' shuffle.
    void cellsKeepTheServerOrder()
    {
        ThemeFixture f;
        ThemeDetailController &screen = f.openScreen(u"theme-energy"_s);
        QVERIFY(f.themesSettled());
        const RowListModel &cells = *screen.lumolists();
        // Sorted by id, the list would begin with lumo-evening-lounge instead.
        QCOMPARE(ContentScreenFixture::column(cells, "id"),
                 QStringList({"lumo-summer-pop", "lumo-morning-cafe", "lumo-evening-lounge"}));
        QCOMPARE(ContentScreenFixture::column(cells, "title"), QStringList({"여름 팝", "아침 카페", "저녁 라운지"}));
        QCOMPARE(ContentScreenFixture::column(cells, "songCount"), QStringList({"4", "3", "3"}));
        // The cover addresses begin with the test server's root, so they are complete addresses.
        QVERIFY(ContentScreenFixture::column(cells, "coverUrl").first().startsWith(f.server.rootUrl().toString()));
    }

    // The second tap within five minutes is answered from the detail cache.
    void openingALumolistTwiceSendsOneRequest()
    {
        ThemeFixture f;
        ThemeDetailController &screen = f.openScreen(u"theme-cafe"_s);
        QVERIFY(f.themesSettled());
        const QString path = u"/lumolists/lumo-rainy-jazz"_s;
        screen.openLumolist(u"lumo-rainy-jazz"_s);
        // The detail has to be in the cache before the second tap, or that tap would not test the
        // cache.
        QTRY_COMPARE(f.content().cachedDetailCount(), 1);
        // Moves the fixture's clock without waiting, to one second short of the five minutes.
        f.clock.advance(4min + 59s);
        screen.openLumolist(u"lumo-rainy-jazz"_s);
        // A request would show the loading state at once.
        QVERIFY(!f.content().state().isLoading);
        QCOMPARE(f.requests(path), 1);
        QCOMPARE(screen.flow()->actionSet(), PlaylistActionSet::Standard);
    }

    // Pushed on the home tab with the theme's id in its path: the theme's
    // name on top and its lumolists as cards, two to a row with the grid's
    // gaps, the grid draggable although its cards fit; a tap opens the
    // card's lumolist.
    void screenShowsTheThemesCards()
    {
        ThemeFixture f;
        QVERIFY2(f.show(), qPrintable(f.warnings.join(u'\n')));
        f.router().pushTo(homeNavigatorKey, u"/home/theme/theme-cafe"_s);
        QQuickItem *navigator = f.findShown(u"tabNavigator2"_s);
        QTRY_VERIFY(f.findShown(u"themeDetailPage"_s, navigator));
        // The page slides in; its geometry is read only after the navigator has come to rest.
        QTRY_VERIFY(!navigator->property("busy").toBool());
        QQuickItem *page = f.findShown(u"themeDetailPage"_s, navigator);
        QTRY_VERIFY(shownTexts(page).contains(u"카페에 어울리는 음악"_s));
        QQuickItem *grid = f.findShown(u"themeDetailGrid"_s, page);
        QVERIFY(grid);
        // The cards appear only after the themes have arrived and the grid has built them, so
        // their number is awaited.
        QTRY_COMPARE(f.cardsOf(grid, u"themeLumolistCard"_s).size(), 3);
        const QList<QQuickItem *> cards = f.cardsOf(grid, u"themeLumolistCard"_s);

        const QRectF first = ContentScreenFixture::rectIn(cards[0], grid);
        const QRectF second = ContentScreenFixture::rectIn(cards[1], grid);
        const QRectF third = ContentScreenFixture::rectIn(cards[2], grid);
        QCOMPARE(first.topLeft(), QPointF(24, 24));
        // Two margins of 24 and one gap of 16 come off the width, and the rest is halved. A grid
        // 450 wide would give cards of (450 - 48 - 16) / 2 = 193, with the second starting at 24 +
        // 193 + 16 = 233.
        QCOMPARE(first.width(), (grid->width() - 2 * 24 - 16) / 2);
        QCOMPARE(second.left() - first.right(), 16.0);
        QCOMPARE(grid->width() - second.right(), 24.0);
        QCOMPARE(second.top(), first.top());
        QCOMPARE(third.left(), first.left());
        // A card is its width divided by 0.7 high, with 24 between rows. A card 193 wide would be
        // about 275.7 high, which puts the next row about 299.7 further down.
        QCOMPARE(third.top() - first.top(), first.width() / 0.7 + 24);
        f.grab(u"theme_detail"_s);

        const qreal rest = grid->property("contentY").toReal();
        qreal pulled = rest;
        // The callback notes contentY during the drag, because the grid springs back afterwards
        // and the pull could no longer be seen.
        f.drag(grid, 100, [&] { pulled = grid->property("contentY").toReal(); });
        // Pulling down moves contentY below its resting value. More than 20 of the 100 dragged
        // must arrive, which leaves room for the drag threshold and the resistance at the edge.
        QVERIFY(pulled < rest - 20);
        QTRY_COMPARE(grid->property("contentY").toReal(), rest);

        // The second card of this theme is lumo-rainy-jazz, so the request shows that the tap
        // reached the right card.
        f.click(cards[1]);
        QTRY_COMPARE(f.requests(u"/lumolists/lumo-rainy-jazz"_s), 1);
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestThemeDetail)
#include "tst_theme_detail.moc"
