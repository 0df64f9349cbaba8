/*
 * Checks the TV home controller against a fixture server whose answers each test chooses. A test
 * queues or holds answers for the theme, featured and complete lumolist lists, builds a controller
 * on the fixture's content and awaits loadData(). It then reads the view, the theme rows, the
 * fallback cards or the focus state. Answers have to be in place before the load starts, because
 * the load is what asks for them. Each test builds its own fixture and controller, so no state
 * passes from one to the next.
 */
#include "idle_wait.h"
#include "tv_home_fixture.h"

#include "models/lumolist_theme_row.h"
#include "models/mood_playlist.h"
#include "pages/tv/tv_home_controller.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

// Lets the data table below carry optional answers in its columns. The macro specialises a Qt
// template, so it has to stand outside any namespace and ahead of the first column of this type.
Q_DECLARE_METATYPE(std::optional<DevAnswer>)

namespace {

using View = TvHomeController::View;

// The ids a view lists: the theme rows' theme ids, or the fallback row's
// lumolist ids.
QStringList shownIds(const TvHomeController &home)
{
    QStringList ids;
    if (home.view() == View::Themes) {
        for (const LumolistThemeRow &row : home.rows()->rowsOf<LumolistThemeRow>())
            ids << row.themeId;
    } else {
        // Every view but Themes is read here, so a data row that expects Empty with no ids also
        // proves that the fallback row was left unfilled.
        for (const LumolistCard &card : home.fallbackCards()->rowsOf<LumolistCard>())
            ids << card.id;
    }
    return ids;
}

QStringList demoIds(bool featuredOnly)
{
    // Order counts, as the lists are compared element by element. The featured ids are the first
    // three of the complete list.
    return featuredOnly ? QStringList{u"lumo-morning-cafe"_s, u"lumo-rainy-jazz"_s, u"lumo-focus"_s}
                        : QStringList{u"lumo-morning-cafe"_s, u"lumo-rainy-jazz"_s, u"lumo-focus"_s,
                                      u"lumo-evening-lounge"_s, u"lumo-classic-spring"_s, u"lumo-summer-pop"_s};
}

} // namespace

class TestTvHomeController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What the home shows once the three lists have come.
    void shownAfterLoading_data()
    {
        QTest::addColumn<std::optional<DevAnswer>>("themes");
        QTest::addColumn<std::optional<DevAnswer>>("featured");
        QTest::addColumn<std::optional<DevAnswer>>("all");
        QTest::addColumn<int>("view");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<bool>("showsError");
        // An empty optional queues nothing, so the fixture's own answer stands. An empty list in a
        // successful reply is a case of its own, apart from the 500.
        const std::optional<DevAnswer> demo;
        const std::optional<DevAnswer> none = DevAnswer::data(QJsonArray());
        const std::optional<DevAnswer> failure = DevAnswer::error(500, u"INTERNAL"_s);
        const auto themes = [](const QJsonArray &list) { return std::optional<DevAnswer>(DevAnswer::data(list)); };

        QTest::newRow("themes, those without lumolists left out")
            << themes({tvTheme(u"t1"_s, {u"a"_s, u"b"_s}), tvTheme(u"t2"_s, {}), tvTheme(u"t3"_s, {u"c"_s})})
            << demo << demo << int(View::Themes) << QStringList{u"t1"_s, u"t3"_s} << false;
        // Falling back depends on whether the server sent themes, not on how many rows are left:
        // two themes came, both are dropped, and the view is Empty although lumolists are at hand.
        QTest::newRow("themes all without lumolists, the other lists full")
            << themes({tvTheme(u"t1"_s, {}), tvTheme(u"t2"_s, {})}) << demo << demo << int(View::Empty)
            << QStringList() << false;
        QTest::newRow("no themes: every lumolist") << none << demo << demo << int(View::Fallback) << demoIds(false)
                                                   << false;
        QTest::newRow("no themes, no complete list: the featured ones")
            << none << demo << none << int(View::Fallback) << demoIds(true) << false;
        QTest::newRow("no themes, the complete list failed: the featured ones")
            << none << demo << failure << int(View::Fallback) << demoIds(true) << false;
        QTest::newRow("nothing at all") << none << none << none << int(View::Empty) << QStringList() << false;
        QTest::newRow("nothing, with failures")
            << failure << none << failure << int(View::Empty) << QStringList() << true;
        // A failed theme list is treated like an empty one as long as lumolists came.
        QTest::newRow("themes failed, lumolists came")
            << failure << demo << demo << int(View::Fallback) << demoIds(false) << false;
    }
    void shownAfterLoading()
    {
        QFETCH(std::optional<DevAnswer>, themes);
        QFETCH(std::optional<DevAnswer>, featured);
        QFETCH(std::optional<DevAnswer>, all);
        QFETCH(bool, showsError);
        TvHomeFixture f;
        if (themes)
            f.answer(u"/home-themes"_s, *themes);
        if (featured)
            f.answer(u"/lumolists"_s, *featured);
        if (all)
            f.answer(u"/lumolists/all"_s, *all);
        TvHomeController home(f.content());
        // Attached before the load, so the testers see the model changes it makes and report a
        // broken model contract as a test failure.
        QAbstractItemModelTester rowsTester(home.rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester cardsTester(home.fallbackCards(),
                                             QAbstractItemModelTester::FailureReportingMode::QtTest);

        wait(home.loadData());
        QTEST(int(home.view()), "view");
        QTEST(shownIds(home), "ids");
        const std::optional<QString> error = f.content().state().errorMessage;
        // False leaves the error unchecked: a failed list behind a filled fallback row may still
        // have left a message in the state.
        if (showsError)
            QVERIFY(error && !error->isEmpty());
        // The error is dereferenced only where the check above has found it set, since a failed
        // QVERIFY leaves the function.
        if (home.view() == View::Empty)
            QCOMPARE(home.emptyMessage(), showsError ? *error : u"루모리스트가 없습니다."_s);
    }

    // The three lists are asked for together, the spinner shows while nothing
    // has come, and a second start while they load asks for nothing more.
    void oneLoadAtATimeWithTheSpinner()
    {
        TvHomeFixture f;
        // Three separate holds let the test finish the requests one by one, in an order of its
        // own.
        DevHold *themes = f.server.holdNext("GET", DevServer::api(u"/home-themes"_s));
        DevHold *featured = f.server.holdNext("GET", DevServer::api(u"/lumolists"_s));
        DevHold *all = f.server.holdNext("GET", DevServer::api(u"/lumolists/all"_s));
        TvHomeController home(f.content());
        QSignalSpy loading(&home, &TvHomeController::loadingChanged);

        // The task is kept rather than awaited. It runs up to its first wait inside this call, so
        // loading and the spinner can be checked straight after.
        QCoro::Task<> load = home.loadData();
        QVERIFY(home.loading());
        QCOMPARE(home.view(), View::Spinner);
        // None has been answered yet, so all three can arrive only if no request waits for
        // another's reply.
        QTRY_VERIFY(themes->hasArrived() && featured->hasArrived() && all->hasArrived());
        home.start();
        // Gives a second round of requests time to reach the server before they are counted.
        idle(f);
        QCOMPARE(f.requests(u"/home-themes"_s), 1);
        QCOMPARE(f.requests(u"/lumolists"_s), 1);
        QCOMPARE(f.requests(u"/lumolists/all"_s), 1);

        featured->release(DevAnswer::data(QJsonArray{tvSummary(u"f1"_s)}));
        QTRY_COMPARE(home.fallbackCards()->count(), 1);
        // Lumolists came: the row shows while the rest still loads.
        QCOMPARE(home.view(), View::Fallback);
        QVERIFY(home.loading());
        // One theme with a lumolist is enough to replace the fallback row already on display.
        themes->release(DevAnswer::data(QJsonArray{tvTheme(u"t"_s, {u"a"_s})}));
        all->release(DevAnswer::data(QJsonArray()));
        wait(std::move(load));
        QVERIFY(!home.loading());
        // One change to true and one to false; the start in the middle added none.
        QCOMPARE(loading.count(), 2);
        QCOMPARE(home.view(), View::Themes);

        // Loading again is possible once the first has ended.
        wait(home.loadData());
        QCOMPARE(f.requests(u"/home-themes"_s), 2);
    }

    // The lumolist a theme card hands on, keyed as MoodPlaylist's JSON.
    void themeCardPlaylist_data()
    {
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<QVariantMap>("playlist");
        // Absent texts come out as empty strings and the song ids as an empty list, not as missing
        // keys.
        const QVariantMap bare{{u"id"_s, u"a"_s}, {u"title"_s, u"List a"_s}, {u"description"_s, QString()},
                               {u"emoji"_s, QString()}, {u"coverUrl"_s, QString()}, {u"songIds"_s, QVariantList()},
                               {u"songCount"_s, 3}};
        QTest::newRow("without description and cover") << tvThemeEntry(u"a"_s) << bare;

        QJsonObject full = tvThemeEntry(u"a"_s);
        full.insert(u"description"_s, u"<b>조용한</b> 오후"_s);
        full.insert(u"cover_image_url"_s, u"http://127.0.0.1:9/covers/a"_s);
        // A fractional count is cut, not rounded: 12.9 becomes 12, where rounding would give 13.
        full.insert(u"song_count"_s, 12.9);
        QVariantMap withAll = bare;
        withAll.insert(u"description"_s, u"<b>조용한</b> 오후"_s);
        withAll.insert(u"coverUrl"_s, u"http://127.0.0.1:9/covers/a"_s);
        withAll.insert(u"songCount"_s, 12);
        QTest::newRow("with description and cover") << full << withAll;
    }
    void themeCardPlaylist()
    {
        QFETCH(QJsonObject, entry);
        QFETCH(QVariantMap, playlist);
        TvHomeFixture f;
        f.answerThemes({QJsonObject{{"theme_id", "t"}, {"theme_name", "Theme t"}, {"lumolists", QJsonArray{entry}}}});
        TvHomeController home(f.content());
        wait(home.loadData());

        QCOMPARE(home.rows()->count(), 1);
        const LumolistThemeRow row = home.rows()->row<LumolistThemeRow>(0);
        QCOMPARE(row.name, u"Theme t"_s);
        // value(0) gives a default card when the row has none, so a lost lumolist fails the id
        // check instead of reading past the end.
        const LumolistCard card = row.lumolists.value(0);
        QCOMPARE(card.id, u"a"_s);
        QCOMPARE(card.title, u"List a"_s);
        QCOMPARE(card.coverUrl, playlist.value(u"coverUrl"_s).toString());
        QCOMPARE(card.songCount, playlist.value(u"songCount"_s).toLongLong());
        const QVariantMap handed = card.playlist.toJson().toVariantMap();
        // Both sides go through QJsonObject so that only the JSON values count: the table holds
        // songCount as an int, while the converted playlist may use another number type.
        QCOMPARE(QJsonObject::fromVariantMap(handed), QJsonObject::fromVariantMap(playlist));
        QVERIFY(!handed.contains(u"backgroundImageUrl"_s));
    }

    // A fallback card shows its description without the markup; the
    // lumolist it hands on keeps it as it came, with the stock cover for a
    // lumolist without one.
    void fallbackCardDescription_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("shown");
        QTest::newRow("tags") << u"하루를 여는 <b>따뜻한</b> 어쿠스틱"_s << u"하루를 여는 따뜻한 어쿠스틱"_s;
        QTest::newRow("tags with attributes") << u"<p class=\"x\">봄</p><br/>"_s << u"봄"_s;
        // No closing bracket follows, so nothing counts as a tag.
        QTest::newRow("an opening bracket alone") << u"1 < 2"_s << u"1 < 2"_s;
        // The second opening bracket does not start a new tag. Everything from the first one to
        // the closing bracket goes as one piece, and the spaces on both sides stay, hence two in a
        // row.
        QTest::newRow("from < to the next >") << u"a <b <c> d"_s << u"a  d"_s;
        // Tags are removed before entities are decoded. The other way round, the decoded brackets
        // around Live would make it a tag and it would vanish.
        QTest::newRow("entities decoded") << u"R&amp;B &lt;Live&gt;"_s << u"R&B <Live>"_s;
        QTest::newRow("line breaks and spaces kept") << u"첫 줄\n둘째  줄"_s << u"첫 줄\n둘째  줄"_s;
        QTest::newRow("none") << QString() << QString();
    }
    void fallbackCardDescription()
    {
        QFETCH(QString, description);
        QFETCH(QString, shown);
        TvHomeFixture f;
        // With no themes the complete list below feeds the fallback row, here with a single card.
        f.answerThemes({});
        f.answer(u"/lumolists/all"_s, DevAnswer::data(QJsonArray{tvSummary(u"m"_s, description)}));
        TvHomeController home(f.content());
        wait(home.loadData());

        QCOMPARE(home.view(), View::Fallback);
        const LumolistCard card = home.fallbackCards()->row<LumolistCard>(0);
        QCOMPARE(card.description, shown);
        QCOMPARE(card.title, u"Mood m"_s);
        QCOMPARE(card.emoji, u"🌙"_s);
        const MoodPlaylist expected = MoodPlaylist::fromResponse(MoodPlaylistResponse::fromJson(tvSummary(u"m"_s, description)));
        // Without this, two empty covers would pass as equal and the stock cover would go
        // untested.
        QVERIFY(!expected.coverUrl.isEmpty());
        QCOMPARE(card.coverUrl, expected.coverUrl);
        // The raw description is part of this comparison, so stripping the card's text must leave
        // the playlist untouched.
        QCOMPARE(card.playlist.toJson(), expected.toJson());
    }

    // Up and down go to the same card of the row above or below, clamped to
    // that row's last card; nothing beyond the first and the last row.
    void verticalMove_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("card");
        // 1 is down and -1 is up; rows and cards count from 0.
        QTest::addColumn<int>("direction");
        QTest::addColumn<TvCardPosition>("target");
        // The target card is the smaller of the current card and the new row's last one: from card
        // 5 into a row of 3 it is min(5, 2) = 2.
        const auto to = [](int row, int card) { return TvCardPosition{row, card}; };
        // Rows of 6, 3 and 4 cards.
        QTest::newRow("down from card 5 into a row of 3") << 0 << 5 << 1 << to(1, 2);
        QTest::newRow("down, same card") << 1 << 1 << 1 << to(2, 1);
        QTest::newRow("up from card 3 into a row of 3") << 2 << 3 << -1 << to(1, 2);
        QTest::newRow("up into a longer row") << 1 << 2 << -1 << to(0, 2);
        // A default-constructed position stands for no target.
        QTest::newRow("up on the first row") << 0 << 2 << -1 << TvCardPosition();
        QTest::newRow("down on the last row") << 2 << 0 << 1 << TvCardPosition();
    }
    void verticalMove()
    {
        QFETCH(int, row);
        QFETCH(int, card);
        QFETCH(int, direction);
        TvHomeFixture f;
        f.answerThemes(tvThemesOfSizes({6, 3, 4}));
        TvHomeController home(f.content());
        wait(home.loadData());
        QCOMPARE(home.rows()->count(), 3);
        QTEST(home.verticalMove(row, card, direction), "target");
    }

    // A focus request before any card exists waits for the end of the load;
    // once cards are there it goes to the row last focused, else the first card.
    void focusRequestBeforeTheData()
    {
        TvHomeFixture f;
        // Holding the themes keeps the load open, so the focus request below comes before its end.
        DevHold *themes = f.server.holdNext("GET", DevServer::api(u"/home-themes"_s));
        TvHomeController home(f.content());
        QSignalSpy wanted(&home, &TvHomeController::firstCardFocusWanted);
        QCoro::Task<> load = home.loadData();

        QCOMPARE(home.requestFocusFirstCard(false, false), TvHomeController::FocusTarget::Pending);
        QVERIFY(home.pendingFocus());
        QTRY_VERIFY(themes->hasArrived());
        // While the answer is held the request is only noted; the signal comes once the load has
        // ended, and the pending mark is cleared with it.
        QCOMPARE(wanted.count(), 0);
        themes->release(DevAnswer::data(tvThemesOfSizes({2})));
        wait(std::move(load));
        QCOMPARE(wanted.count(), 1);
        QVERIFY(!home.pendingFocus());

        // Honoured once: the next load asks for nothing.
        wait(home.loadData());
        QCOMPARE(wanted.count(), 1);

        home.rowFocused(3);
        QCOMPARE(home.lastFocusedRow(), 3);
        // With cards present the answer comes at once and nothing is left pending. The remembered
        // row 3 is used only when the first argument is true; the next call passes false and gets
        // the first card.
        QCOMPARE(home.requestFocusFirstCard(true, true), TvHomeController::FocusTarget::LastFocusedRow);
        QCOMPARE(home.requestFocusFirstCard(false, true), TvHomeController::FocusTarget::FirstCard);
        QVERIFY(!home.pendingFocus());
    }
};

// The test class is declared in a .cpp, so moc's output for it has to be included here as well.
QTEST_MAIN(TestTvHomeController)
#include "tst_tv_home_controller.moc"
