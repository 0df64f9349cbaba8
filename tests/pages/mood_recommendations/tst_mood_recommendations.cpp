#include "content_screen_fixture.h"

#include "dev_hold.h"
#include "pages/mood_recommendations/mood_recommendations_controller.h"
#include "pages/playlist_detail/playlist_detail_flow.h"
#include "widgets/row_list_model.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using View = MoodRecommendationsController::View;

const QString allPath = u"/lumolists/all"_s;

struct MoodFixture : ContentScreenFixture {
    std::unique_ptr<MoodRecommendationsController> controller;

    // The screen's controller as the page builds it, not started yet.
    MoodRecommendationsController &makeScreen()
    {
        controller = std::make_unique<MoodRecommendationsController>(
            content(), container->playbackProvider(), container->appProvider(), container->overlayProvider(),
            &router());
        return *controller;
    }

    // ... and started after its first frame.
    MoodRecommendationsController &openScreen()
    {
        makeScreen().start();
        return *controller;
    }

    bool settled()
    {
        return QTest::qWaitFor([this] { return !content().state().isLoading; });
    }
};

MoodPlaylistResponse lumolist(const QString &id)
{
    MoodPlaylistResponse response;
    response.playlistId = id;
    response.playlistName = id;
    return response;
}

} // namespace

class TestMoodRecommendations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareScreenTests(false); }

    // The checks in their order: a loading empty list, an error over an
    // empty list, an empty list, anything shown.
    void viewFor_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("list");
        QTest::addColumn<View>("view");
        QTest::newRow("loading, empty") << true << false << false << View::Spinner;
        QTest::newRow("loading with an error, empty") << true << true << false << View::Spinner;
        QTest::newRow("loading, list") << true << false << true << View::Grid;
        QTest::newRow("error, empty") << false << true << false << View::Error;
        QTest::newRow("error, list") << false << true << true << View::Grid;
        QTest::newRow("empty") << false << false << false << View::Empty;
        QTest::newRow("list") << false << false << true << View::Grid;
    }

    void viewFor()
    {
        QFETCH(bool, loading);
        QFETCH(bool, error);
        QFETCH(bool, list);
        QFETCH(View, view);
        ContentState state;
        state.isLoading = loading;
        if (error)
            state.errorMessage = u"네트워크 오류"_s;
        if (list)
            state.allPlaylists = {lumolist(u"a"_s)};
        QCOMPARE(MoodRecommendationsController::viewFor(state), view);
    }

    // A first fetch that fails shows the error view until the error goes;
    // the screen itself leaves it in the state. "다시 시도" fetches again.
    void failedFirstFetchShowsTheErrorView()
    {
        MoodFixture f;
        f.server.enqueue("GET", DevServer::api(allPath), DevAnswer::error(500, u"INTERNAL"_s));
        MoodRecommendationsController &screen = f.openScreen();
        QCOMPARE(screen.view(), View::Spinner);
        QVERIFY(f.settled());
        QCOMPARE(screen.view(), View::Error);
        QCOMPARE(screen.emptyIcon(), 62871);
        QCOMPARE(screen.emptyTitle(), u"플레이리스트를 불러올 수 없습니다"_s);
        QCOMPARE(screen.emptySubtitle(), u"네트워크 연결을 확인하고 다시 시도해주세요."_s);
        QCOMPARE(screen.emptyActionLabel(), u"다시 시도"_s);
        QVERIFY(f.content().state().errorMessage.has_value());

        wait(screen.handleRefresh());
        QCOMPARE(screen.view(), View::Grid);
        QCOMPARE(screen.lumolists()->rowCount(), 6);
        QCOMPARE(f.requests(allPath), 2);
    }

    // The home screen beneath clears every error it reports: the empty view
    // then shows instead of the error view.
    void errorClearedElsewhereShowsTheEmptyView()
    {
        MoodFixture f;
        f.server.enqueue("GET", DevServer::api(allPath), DevAnswer::error(500, u"INTERNAL"_s));
        MoodRecommendationsController &screen = f.openScreen();
        QVERIFY(f.settled());
        QCOMPARE(screen.view(), View::Error);
        f.content().clearError();
        QCOMPARE(screen.view(), View::Empty);
        QCOMPARE(screen.emptyIcon(), 62467);
        QCOMPARE(screen.emptyTitle(), u"추천 플레이리스트가 없습니다"_s);
        QCOMPARE(screen.emptySubtitle(), u"잠시 후 다시 확인해주세요."_s);
        QCOMPARE(screen.emptyActionLabel(), QString());
    }

    // A held list shows at once and is fetched again behind it, with no
    // spinner in between.
    void heldListShowsAtOnceAndIsFetchedAgain()
    {
        MoodFixture f;
        wait(f.content().fetchAll());
        MoodRecommendationsController &screen = f.makeScreen();
        QCOMPARE(screen.view(), View::Grid);
        QCOMPARE(screen.lumolists()->rowCount(), 6);

        QList<View> seen;
        QObject::connect(&screen, &MoodRecommendationsController::viewChanged, &screen,
                         [&] { seen << screen.view(); });
        screen.start();
        QTRY_COMPARE(f.requests(allPath), 2);
        QVERIFY(f.settled());
        QCOMPARE(seen, QList<View>());
        QCOMPARE(screen.view(), View::Grid);
    }

    // The cells in the server's order, descriptions without their markup.
    void cellsKeepTheServerOrder()
    {
        MoodFixture f;
        MoodRecommendationsController &screen = f.openScreen();
        QVERIFY(f.settled());
        const RowListModel &cells = *screen.lumolists();
        QCOMPARE(ContentScreenFixture::column(cells, "id"),
                 QStringList({"lumo-morning-cafe", "lumo-rainy-jazz", "lumo-focus", "lumo-evening-lounge",
                              "lumo-classic-spring", "lumo-summer-pop"}));
        QCOMPARE(ContentScreenFixture::column(cells, "description").first(), u"하루를 여는 따뜻한 어쿠스틱"_s);
        QCOMPARE(ContentScreenFixture::column(cells, "songCount").last(), u"4"_s);
    }

    // The pull's indicator stays until the list has come, and a second pull
    // meanwhile sends nothing more.
    void refreshWaitsForTheList()
    {
        MoodFixture f;
        MoodRecommendationsController &screen = f.openScreen();
        QVERIFY(f.settled());
        DevHold *hold = f.server.holdNext("GET", DevServer::api(allPath));
        screen.refresh();
        QVERIFY(screen.refreshing());
        screen.refresh();
        QTRY_VERIFY(hold->hasArrived());
        QCOMPARE(screen.view(), View::Grid);
        hold->release(DevAnswer::data(QJsonArray()));
        QTRY_VERIFY(!screen.refreshing());
        QCOMPARE(f.requests(allPath), 2);
        QCOMPARE(screen.view(), View::Empty);
    }

    // The second tap within five minutes is answered from the detail cache.
    void openingALumolistTwiceSendsOneRequest()
    {
        MoodFixture f;
        MoodRecommendationsController &screen = f.openScreen();
        QVERIFY(f.settled());
        screen.openLumolist(u"lumo-focus"_s);
        QTRY_COMPARE(f.content().cachedDetailCount(), 1);
        f.clock.advance(4min + 59s);
        screen.openLumolist(u"lumo-focus"_s);
        // A request would show the loading state at once.
        QVERIFY(!f.content().state().isLoading);
        QCOMPARE(f.requests(u"/lumolists/lumo-focus"_s), 1);
        QCOMPARE(screen.flow()->actionSet(), PlaylistActionSet::MoodRecommendations);
    }

    // Pushed from the home tab: the title and every lumolist as a card, two
    // to a row with the grid's gaps; a pull past the top fetches the list
    // again and a tap opens the card's lumolist.
    void screenShowsEveryLumolist()
    {
        MoodFixture f;
        QVERIFY2(f.show(), qPrintable(f.warnings.join(u'\n')));
        f.router().push(u"/mood-recommendations"_s);
        QQuickItem *navigator = f.findShown(u"rootNavigator"_s);
        QTRY_VERIFY(f.findShown(u"moodRecommendationsPage"_s, navigator));
        QTRY_VERIFY(!navigator->property("busy").toBool());
        QQuickItem *page = f.findShown(u"moodRecommendationsPage"_s, navigator);
        QVERIFY(shownTexts(page).contains(u"분위기별 추천 전체보기"_s));
        QQuickItem *grid = nullptr;
        QTRY_VERIFY((grid = f.findShown(u"moodRecommendationsGrid"_s, page)));
        QTRY_VERIFY(f.cardsOf(grid, u"moodPlaylistCard"_s).size() >= 4);
        const QList<QQuickItem *> cards = f.cardsOf(grid, u"moodPlaylistCard"_s);
        QVERIFY(shownTexts(cards[0]).contains(u"아침 카페"_s));
        QVERIFY(shownTexts(cards[0]).contains(u"하루를 여는 따뜻한 어쿠스틱"_s));
        QVERIFY(shownTexts(cards[0]).contains(u"총 3곡"_s));

        const QRectF first = ContentScreenFixture::rectIn(cards[0], grid);
        const QRectF second = ContentScreenFixture::rectIn(cards[1], grid);
        const QRectF third = ContentScreenFixture::rectIn(cards[2], grid);
        QCOMPARE(first.topLeft(), QPointF(24, 24));
        QCOMPARE(second.left() - first.right(), 16.0);
        QCOMPARE(grid->width() - second.right(), 24.0);
        QCOMPARE(third.top() - first.top(), first.width() / 0.7 + 24);
        f.grab(u"mood_recommendations"_s);

        QCOMPARE(f.requests(allPath), 1);
        f.drag(grid, 300, [] {});
        QTRY_COMPARE(f.requests(allPath), 2);
        QTRY_VERIFY(!grid->property("moving").toBool());
        f.click(f.cardsOf(grid, u"moodPlaylistCard"_s).at(1));
        QTRY_COMPARE(f.requests(u"/lumolists/lumo-rainy-jazz"_s), 1);
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join(u'\n')));
    }

    // The home tab stays alive under this screen and clears every new error
    // at once: a failed first fetch ends in the home's snack bar and this
    // screen's empty view (the error view needs an error nobody cleared, as
    // the controller's tests show); opening the screen again fetches the list.
    void failedFirstFetchUnderTheHome()
    {
        MoodFixture f;
        QVERIFY2(f.show(), qPrintable(f.warnings.join(u'\n')));
        QTRY_VERIFY(f.findShown(u"homePage"_s));
        f.server.enqueue("GET", DevServer::api(allPath), DevAnswer::error(500, u"INTERNAL"_s));
        f.router().push(u"/mood-recommendations"_s);
        QQuickItem *navigator = f.findShown(u"rootNavigator"_s);
        QTRY_VERIFY(f.findShown(u"moodRecommendationsEmpty"_s, navigator));
        QTRY_VERIFY(!navigator->property("busy").toBool());
        QTRY_COMPARE(f.container->overlayProvider().snackBarText(), u"새로고침에 실패했습니다"_s);
        QVERIFY(f.content().state().errorMessage == std::nullopt);
        QQuickItem *empty = f.findShown(u"moodRecommendationsEmpty"_s, navigator);
        const QStringList texts = shownTexts(empty);
        QVERIFY2(texts.contains(u"추천 플레이리스트가 없습니다"_s), qPrintable(texts.join(u',')));
        QVERIFY(texts.contains(u"잠시 후 다시 확인해주세요."_s));
        f.grab(u"mood_recommendations_empty"_s);

        QVERIFY(f.router().pop());
        QTRY_VERIFY(!navigator->property("busy").toBool());
        f.router().push(u"/mood-recommendations"_s);
        QTRY_VERIFY(f.findShown(u"moodRecommendationsGrid"_s, navigator)
                    && !f.findShown(u"moodRecommendationsEmpty"_s, navigator));
        QCOMPARE(f.requests(allPath), 2);
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestMoodRecommendations)
#include "tst_mood_recommendations.moc"
