/*
 * Drives the home tab's controller over the application's notifiers and a loopback server, through
 * loading, shuffling, errors, banner taps and navigation. A test queues an answer or holds a
 * request on the server, triggers a load or an action, then compares the content state, the
 * controller's values and the requests the server saw. The queueing or holding has to come before
 * the fetch it is meant for, since otherwise the demo content answers. Slots ending in _data
 * supply the rows for the slot of the same name, and QTEST compares a value with the current row's
 * column. Every test builds its own HomeFixture, so no state passes from one to the next.
 */
#include "home_fixture.h"
#include "idle_wait.h"

#include "pages/main_layout_controller.h"
#include "overlay/overlay_controller.h"
#include "widgets/row_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Takes its list by value, so the caller's copy keeps its order. Used where the members are fixed
// but their order is not: requests under way together, and shuffled rows.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Numbers from zero: names("a", 3) gives a0, a1, a2.
QStringList names(const QString &prefix, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << prefix + QString::number(i);
    return list;
}

// A held request, released and awaited when the test ends, so that nothing
// waits on the server after it.
struct Held {
    // Null means that nothing was held; the destructor then does nothing, so a task set without a
    // hold would not be awaited.
    DevHold *hold = nullptr;
    std::optional<QCoro::Task<>> task;
    // The default is a failure, which will do where the outcome is not looked at. A test that
    // wants the request to succeed sets its own answer before the end of the scope.
    DevAnswer answer = DevAnswer::error(500, u"INTERNAL"_s);

    // Being a destructor, this also runs when a failed check returns early from the test. A Held
    // must be declared after the fixture: locals are destroyed in reverse order, so the server is
    // still there to release the request.
    ~Held()
    {
        if (!hold)
            return;
        // The release has to come before the wait, which would otherwise wait for an answer that
        // is still held back.
        hold->release(answer);
        if (task)
            wait(std::move(*task));
    }
};

// Wraps a task with a result as a plain Task<>, the type Held can keep. The task is taken by
// value, so it lives in this coroutine's frame until the await has ended; a reference could dangle
// once the caller's expression is over.
QCoro::Task<> ignoreResult(QCoro::Task<std::optional<PlaylistDetailResponse>> task)
{
    co_await std::move(task);
}

} // namespace

Q_DECLARE_METATYPE(DevAnswer)

class TestHomePage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The featured lumolists are asked for only after the other four loads
    // have ended, and only when the server has no themes.
    void featuredOnlyAfterTheFourLoadsWithoutThemes_data()
    {
        QTest::addColumn<bool>("withThemes");
        QTest::newRow("themes") << true;
        QTest::newRow("no themes") << false;
    }
    void featuredOnlyAfterTheFourLoadsWithoutThemes()
    {
        QFETCH(bool, withThemes);
        HomeFixture f;
        HomePageController &home = f.open();
        if (!withThemes)
            f.answerThemes({});
        // Holding the store's answer keeps one of the four loads open while the other three
        // finish. The hold is placed before loadData() so that it catches the request.
        DevHold *store = f.server.holdNext("GET", DevServer::api(u"/stores/store-1234"_s));
        QCoro::Task<> load = home.loadData();
        QTRY_VERIFY(store->hasArrived());
        // The three content loads have ended here and the store's has not: the one moment at which
        // a featured request sent too early would show.
        QTRY_VERIFY(f.content().state().personalizedTheme && !f.content().state().banners.isEmpty()
                    && !f.content().state().isThemesLoading);
        // A premature request could still be on its way to the server, so the count of zero means
        // something only after a pause.
        idle(f);
        QCOMPARE(f.requests(u"/lumolists"_s), 0);

        store->release(DevAnswer::data(f.storeJson()));
        wait(std::move(load));
        QCOMPARE(f.requests(u"/lumolists"_s), withThemes ? 0 : 1);
        const QStringList order = f.requestOrder();
        // The order among the four is left open, so both sides are sorted. What is fixed is that
        // the featured request, if there is one, comes after them.
        QCOMPARE(sorted(order.first(4)), sorted({u"/banners"_s, u"/home-themes"_s, u"/home-themes/personalized"_s,
                                                 u"/stores/store-1234"_s}));
        if (!withThemes)
            QCOMPARE(order.last(), u"/lumolists"_s);
        QCOMPARE(home.storeName(), u"루모 카페 본점"_s);
    }

    // Which view the themes area shows, by the order of its checks.
    void themesArea_data()
    {
        QTest::addColumn<QString>("themes"); // held, none (answered empty) or loading
        QTest::addColumn<bool>("featuredHeld");
        QTest::addColumn<bool>("detailLoading"); // isLoading through a detail request
        QTest::addColumn<int>("area");
        const int themes = HomePageController::Themes;
        const int spinner = HomePageController::Spinner;
        const int featured = HomePageController::Featured;
        // Together the rows pin the order of the checks. Held themes win even while a detail
        // loads. A running themes fetch shows the spinner even when featured lumolists are held.
        // isLoading alone shows the spinner only when no featured lumolists are held. With nothing
        // held and nothing loading, the area is still Featured.
        QTest::newRow("themes held") << u"held"_s << false << false << themes;
        QTest::newRow("themes held while a detail loads") << u"held"_s << false << true << themes;
        QTest::newRow("themes loading") << u"loading"_s << false << false << spinner;
        QTest::newRow("themes loading, featured held") << u"loading"_s << true << false << spinner;
        QTest::newRow("no themes, loading, no featured") << u"none"_s << false << true << spinner;
        QTest::newRow("no themes, loading, featured held") << u"none"_s << true << true << featured;
        QTest::newRow("no themes, featured held") << u"none"_s << true << false << featured;
        QTest::newRow("no themes, no featured") << u"none"_s << false << false << featured;
    }
    void themesArea()
    {
        QFETCH(QString, themes);
        QFETCH(bool, featuredHeld);
        QFETCH(bool, detailLoading);
        HomeFixture f;
        HomePageController &home = f.open();
        if (featuredHeld)
            wait(f.content().fetchFeatured());
        // Empty unless the row is "loading". In that case the themes request stays open through
        // the checks below and ends with an empty list when the scope closes.
        Held themeFetch;
        if (themes == u"held") {
            wait(f.content().fetchHomeThemes());
        } else if (themes == u"none") {
            f.answerThemes({});
            wait(f.content().fetchHomeThemes());
        } else {
            themeFetch.hold = f.server.holdNext("GET", DevServer::api(u"/home-themes"_s));
            themeFetch.answer = DevAnswer::data(QJsonArray());
            themeFetch.task = f.content().fetchHomeThemes();
        }
        Held detail;
        if (detailLoading) {
            // A detail request raises the general isLoading without touching isThemesLoading,
            // which lets the rows tell the two flags apart.
            detail.hold = f.server.holdNext("GET", DevServer::api(u"/lumolists/lumo-focus"_s));
            detail.task = ignoreResult(f.content().getPlaylistDetail(u"lumo-focus"_s));
        }

        // The state is checked before the area, so that a setup that did not reach the intended
        // combination is not mistaken for a wrong choice of view.
        const ContentState &state = f.content().state();
        QCOMPARE(state.homeThemes.isEmpty(), themes != u"held");
        QCOMPARE(state.isThemesLoading, themes == u"loading");
        QCOMPARE(state.isLoading, detailLoading);
        QCOMPARE(state.featuredPlaylists.isEmpty(), !featuredHeld);
        QTEST(int(home.themesArea()), "area");
    }

    // One row per theme with lumolists, in the server's order; the
    // personalised row only with a lumolist; the first four featured
    // lumolists without their markup.
    void rows()
    {
        HomeFixture f;
        HomePageController &home = f.open();
        // Attached before the load, so the model's first change from empty to filled is checked
        // too; a breach of the model's rules is reported as a test failure.
        QAbstractItemModelTester tester(home.themeRows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // t2 has no lumolists and gets no row, so t3, third in the answer, is found at row 1.
        f.answerThemes({theme(u"t1"_s, {u"a"_s, u"b"_s}), theme(u"t2"_s, {}), theme(u"t3"_s, {u"c"_s})});
        f.load();
        const QAbstractItemModel *rows = home.themeRows();
        QCOMPARE(rows->rowCount(), 2);
        QCOMPARE(cell(rows, 0, u"themeId"_s).toString(), u"t1"_s);
        QCOMPARE(cell(rows, 0, u"name"_s).toString(), u"Theme t1"_s);
        QCOMPARE(cell(rows, 1, u"themeId"_s).toString(), u"t3"_s);
        // value(0) gives a default card when the list is empty, so a missing lumolist fails the
        // comparison below and does not index out of range.
        const LumolistCard entry = cell(rows, 1, u"lumolists"_s).value<QList<LumolistCard>>().value(0);
        QCOMPARE(entry.id, u"c"_s);
        QCOMPARE(entry.title, u"List c"_s);
        QCOMPARE(entry.songCount, qint64(3));
        QCOMPARE(entry.coverUrl, QString());

        // The demo's personalised theme, in its order.
        QVERIFY(home.showsPersonalized());
        QCOMPARE(home.personalizedName(), u"내 매장 맞춤 추천"_s);
        QCOMPARE(cell(home.personalizedLumolists(), 0, u"id"_s).toString(), u"lumo-evening-lounge"_s);
        QCOMPARE(cell(home.personalizedLumolists(), 2, u"id"_s).toString(), u"lumo-summer-pop"_s);
        // Queued only after the first load, which has already shown the demo's row. The next fetch
        // takes this answer and the row has to go, although the theme still has a name.
        f.server.enqueue("GET", DevServer::api(u"/home-themes/personalized"_s),
                         DevAnswer::data(QJsonObject{{"theme_name", "빈 추천"}, {"lumolists", QJsonArray()}}));
        wait(f.content().fetchPersonalizedTheme());
        QVERIFY(!home.showsPersonalized());

        QJsonArray featured;
        // Five are sent, f0 to f4, and the grid stops at four, so its last row, 3, holds f3.
        for (const QString &id : names(u"f"_s, 5))
            featured.append(QJsonObject{{"playlist_id", id},
                                        {"playlist_name", u"Mood "_s + id},
                                        {"description", u"<b>따뜻한</b> 음악"_s},
                                        {"song_count", 2}});
        f.server.enqueue("GET", DevServer::api(u"/lumolists"_s), DevAnswer::data(featured));
        wait(f.content().fetchFeatured());
        const QAbstractItemModel *grid = home.featured();
        QCOMPARE(grid->rowCount(), 4);
        QCOMPARE(cell(grid, 3, u"id"_s).toString(), u"f3"_s);
        QCOMPARE(cell(grid, 0, u"description"_s).toString(), u"따뜻한 음악"_s);
        QCOMPARE(cell(grid, 0, u"title"_s).toString(), u"Mood f0"_s);
        // Without a cover of its own a mood card shows the stock cover.
        QVERIFY(!cell(grid, 0, u"coverUrl"_s).toString().isEmpty());
    }

    // While a theme keeps its number of lumolists its row keeps its order,
    // also when other lumolists came; a new number shuffles anew.
    void shuffleKeptWhileTheCountHolds()
    {
        HomeFixture f;
        // The seed is fixed because a shuffle may also return the order it was given: one of the
        // 40320 orders of eight is the server's own. With a set seed the outcome is the same in
        // every run.
        HomePageController &home = f.open(7);
        const QStringList first = names(u"a"_s, 8);
        f.answerThemes({theme(u"t"_s, first)});
        f.load();
        const QStringList shown = f.shownOrder(u"t"_s);
        QCOMPARE(sorted(shown), sorted(first));
        QVERIFY(shown != first);

        // Rebuilds of the screen keep it.
        f.content().clearError();
        // Clearing the error and fetching banners leave the themes alone, so a changed order here
        // would mean that a rebuild had shuffled again.
        wait(f.content().fetchBanners());
        QCOMPARE(f.shownOrder(u"t"_s), shown);

        // As many lumolists, other ones: the kept order stays.
        f.answerThemes({theme(u"t"_s, names(u"b"_s, 8))});
        wait(f.content().fetchHomeThemes());
        // The cards themselves are kept, not just their positions: the server now lists b0 to b7,
        // yet the row still shows a0 to a7 in the earlier order.
        QCOMPARE(f.shownOrder(u"t"_s), shown);

        // Nine in place of eight: the changed count drops the kept order, and the new ids appear.
        f.answerThemes({theme(u"t"_s, names(u"c"_s, 9))});
        wait(f.content().fetchHomeThemes());
        const QStringList grown = f.shownOrder(u"t"_s);
        QCOMPARE(sorted(grown), sorted(names(u"c"_s, 9)));
        QCOMPARE(home.shuffledLumolists(u"t"_s)->size(), 9);
    }

    // A refresh shuffles every row anew, from the seeded generator.
    void shuffleRenewedOnRefresh()
    {
        HomeFixture f;
        HomePageController &home = f.open(7);
        const QStringList lists = names(u"a"_s, 8);
        f.answerThemes({theme(u"t"_s, lists)});
        f.load();
        const QStringList before = f.shownOrder(u"t"_s);

        // The same eight lumolists again, so the count holds and nothing but the refresh can
        // account for a new order.
        f.answerThemes({theme(u"t"_s, lists)});
        QSignalSpy refreshing(&home, &HomePageController::refreshingChanged);
        QCoro::Task<> refresh = home.reload();
        // Checked before anything is awaited: reload() must raise the flag in the call itself, not
        // after its first answer.
        QVERIFY(home.refreshing());
        wait(std::move(refresh));
        QVERIFY(!home.refreshing());
        // Two changes, one up and one down; a third would mean that the flag flickered during the
        // refresh.
        QCOMPARE(refreshing.count(), 2);
        const QStringList after = f.shownOrder(u"t"_s);
        QCOMPARE(sorted(after), sorted(lists));
        QVERIFY(after != before);

        // The same seed gives the same first order.
        HomePageController again(f.content(), f.store(), f.container->playbackProvider(), f.container->appProvider(),
                                 f.overlay(), &f.router(), 7);
        // This controller loads nothing: it builds its rows from the themes already in the content
        // notifier. Its generator is fresh, so it matches the order from before the refresh, not
        // the one after.
        QCOMPARE(lumolistIds(cell(again.themeRows(), 0, u"lumolists"_s)), before);
    }

    // A new error shows one persistent snack bar with "다시 시도" and is
    // cleared at once, so the same failure later shows again.
    void newErrorShowsOneSnackBarAndIsCleared()
    {
        HomeFixture f;
        HomePageController &home = f.open();
        f.load();
        OverlayController &overlay = f.overlay();
        int shown = 0;
        QObject::connect(&overlay, &OverlayController::snackBarChanged, &overlay, [&] {
            // Counts only changes that leave this text showing, so taking the bar away between the
            // two failures adds nothing.
            if (overlay.snackBarText() == u"새로고침에 실패했습니다")
                ++shown;
        });
        const QString failing = DevServer::api(u"/lumolists/lumo-focus"_s);
        f.server.enqueue("GET", failing, DevAnswer::error(404, u"PLAYLIST_NOT_FOUND"_s, u"없는 목록"_s));
        QCOMPARE(wait(f.content().getPlaylistDetail(u"lumo-focus"_s)), std::nullopt);
        QCOMPARE(shown, 1);
        QCOMPARE(overlay.snackBarActionLabel(), u"다시 시도"_s);
        QCOMPARE(f.content().state().errorMessage, std::nullopt);

        // The same failure again, after the clear: shown again.
        overlay.hideSnackBar();
        // A queued answer serves one request, so the second failure needs its own.
        f.server.enqueue("GET", failing, DevAnswer::error(404, u"PLAYLIST_NOT_FOUND"_s, u"없는 목록"_s));
        QCOMPARE(wait(f.content().getPlaylistDetail(u"lumo-focus"_s)), std::nullopt);
        QCOMPARE(shown, 2);
        QCOMPARE(f.content().state().errorMessage, std::nullopt);

        // Its action refreshes.
        const qsizetype banners = f.requests(u"/banners"_s);
        overlay.pressSnackBarAction();
        QVERIFY(home.refreshing());
        QTRY_VERIFY(!home.refreshing());
        QCOMPARE(f.requests(u"/banners"_s), banners + 1);
        // The refresh succeeds, so the count stays at the two bars of the two failures.
        QCOMPARE(shown, 2);
    }

    // The home's error bar goes with the home (a sign-out takes it away);
    // a bar another screen showed since then stays.
    void errorBarGoesWithTheHome()
    {
        for (const bool replaced : {false, true}) {
            HomeFixture f;
            f.open();
            f.load();
            OverlayController &overlay = f.overlay();
            const QString failing = DevServer::api(u"/lumolists/lumo-focus"_s);
            f.server.enqueue("GET", failing, DevAnswer::error(404, u"PLAYLIST_NOT_FOUND"_s, u"없는 목록"_s));
            QCOMPARE(wait(f.content().getPlaylistDetail(u"lumo-focus"_s)), std::nullopt);
            QCOMPARE(overlay.snackBarText(), u"새로고침에 실패했습니다"_s);
            if (replaced)
                overlay.showSnackBar(u"다른 화면의 알림"_s, 0);
            // Destroys the controller while the overlay lives on, so the text read next is what
            // the home left behind.
            f.home.reset();
            QCOMPARE(overlay.snackBarText(), replaced ? u"다른 화면의 알림"_s : QString());
        }
    }

    // The first banner's words, or the welcome words without one.
    void bannerTexts_data()
    {
        QTest::addColumn<QJsonArray>("banners");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<int>("count");
        const QString welcome = u"루모뮤직에 오신 것을 환영합니다"_s;
        const QString standing = u"매장에 어울리는 음악을 AI가 추천해 드립니다."_s;
        const QJsonObject full{{"banner_id", "b1"}, {"title", "첫 배너"}, {"subtitle", "부제"}, {"badge_text", "NEW"}};
        const QJsonObject bare{{"banner_id", "b2"}, {"title", "둘째 배너"}};
        // The title and the subtitle fall back separately: a banner without a subtitle keeps its
        // own title and takes the standing line. The badge has no fallback and stays empty. The
        // count covers all banners, although only the first one's words show.
        QTest::newRow("none") << QJsonArray() << welcome << standing << QString() << 0;
        QTest::newRow("one without subtitle") << QJsonArray{bare} << u"둘째 배너"_s << standing << QString() << 1;
        QTest::newRow("two, the first shown") << QJsonArray{full, bare} << u"첫 배너"_s << u"부제"_s << u"NEW"_s << 2;
    }
    void bannerTexts()
    {
        QFETCH(QJsonArray, banners);
        HomeFixture f;
        HomePageController &home = f.open();
        f.server.enqueue("GET", DevServer::api(u"/banners"_s), DevAnswer::data(banners));
        wait(f.content().fetchBanners());
        QTEST(home.bannerTitle(), "title");
        QTEST(home.bannerSubtitle(), "subtitle");
        QTEST(home.bannerBadge(), "badge");
        QTEST(home.bannerCount(), "count");
    }

    // A tap on the banner opens a lumolist only for the first banner's
    // "mood_playlist" link with a target.
    void bannerTap_data()
    {
        QTest::addColumn<QJsonArray>("banners");
        QTest::addColumn<QString>("opens");
        const auto banner = [](const QString &type, const QJsonValue &target) {
            QJsonObject json{{"banner_id", "b"}, {"title", "배너"}, {"link_type", type}};
            // Undefined stands for a missing key, which is a different case from a target that is
            // present but empty; the rows below try both.
            if (!target.isUndefined())
                json.insert(u"link_target"_s, target);
            return json;
        };
        QTest::newRow("no banner") << QJsonArray() << QString();
        QTest::newRow("lumolist") << QJsonArray{banner(u"mood_playlist"_s, u"lumo-focus"_s)} << u"lumo-focus"_s;
        QTest::newRow("lumolist, empty target") << QJsonArray{banner(u"mood_playlist"_s, u""_s)} << QString();
        QTest::newRow("lumolist, no target") << QJsonArray{banner(u"mood_playlist"_s, QJsonValue::Undefined)}
                                             << QString();
        QTest::newRow("external") << QJsonArray{banner(u"external"_s, u"lumo-focus"_s)} << QString();
        QTest::newRow("notice") << QJsonArray{banner(u"notice"_s, u"lumo-focus"_s)} << QString();
        // The second banner has a link that would open, but the tap looks at the first alone, so
        // nothing is expected.
        QTest::newRow("only the second links") << QJsonArray{banner(u"notice"_s, QJsonValue::Undefined),
                                                             banner(u"mood_playlist"_s, u"lumo-focus"_s)}
                                               << QString();
    }
    void bannerTap()
    {
        QFETCH(QJsonArray, banners);
        QFETCH(QString, opens);
        HomeFixture f;
        HomePageController &home = f.open();
        f.server.enqueue("GET", DevServer::api(u"/banners"_s), DevAnswer::data(banners));
        wait(f.content().fetchBanners());
        // Leaves out the banner fetch, so the counts below cover the tap alone.
        f.server.clearRequests();
        home.tapBanner();
        // Opening starts the detail at once.
        QCOMPARE(f.content().state().isLoading, !opens.isEmpty());
        QTRY_VERIFY(!f.content().state().isLoading);
        if (!opens.isEmpty()) {
            QCOMPARE(f.requests(u"/lumolists/"_s + opens), 1);
            // The detail is dereferenced, which is sound only once a lumolist was opened and its
            // loading has ended; hence the wait above and the condition.
            QCOMPARE(f.content().state().selectedPlaylistDetail->playlistId, opens);
        }
        // Counts requests for any lumolist, so opening a wrong one is caught as well.
        QCOMPARE(f.requestOrder().filter(u"/lumolists"_s).size(), opens.isEmpty() ? 0 : 1);
    }

    void greeting_data()
    {
        QTest::addColumn<bool>("hasStore");
        QTest::addColumn<QString>("name");
        QTest::newRow("store") << true << u"루모 카페 본점"_s;
        QTest::newRow("no store") << false << u"매장"_s;
    }
    void greeting()
    {
        QFETCH(bool, hasStore);
        HomeFixture f;
        HomePageController &home = f.open();
        QSignalSpy changed(&home, &HomePageController::storeChanged);
        // Both steps are needed for a home without a store: the saved id is emptied, and the
        // lookup of the signed-in user's store answers 404. The greeting then uses the general
        // word.
        if (!hasStore) {
            wait(f.tokens().saveStoreId(QString()));
            f.server.enqueue("GET", DevServer::api(u"/stores/me"_s), DevAnswer::error(404, u"STORE_NOT_FOUND"_s));
        }
        f.load();
        QVERIFY(changed.count() >= 1);
        QTEST(home.storeName(), "name");
    }

    // A pop follows each opened screen, so the next one starts from the home again; the location
    // /home after the last pop shows that they were pushed on top of it.
    void navigation()
    {
        HomeFixture f;
        HomePageController &home = f.open();
        home.openTheme(u"theme-cafe"_s);
        QCOMPARE(f.router().location(), u"/home/theme/theme-cafe"_s);
        f.router().pop();
        // The id has to stay one path segment: its space becomes %20 and its slash %2F. An
        // unescaped slash would split it into two segments.
        home.openTheme(u"봄 테마/1"_s);
        QCOMPARE(f.router().location(), u"/home/theme/%EB%B4%84%20%ED%85%8C%EB%A7%88%2F1"_s);
        f.router().pop();
        home.openMoodRecommendations();
        QCOMPARE(f.router().location(), u"/mood-recommendations"_s);
        f.router().pop();
        QCOMPARE(f.router().location(), u"/home"_s);
        home.goToPlayer();
        QCOMPARE(f.router().location(), u"/"_s);
        QCOMPARE(f.router().currentTab(), 0);
    }

    // The store is the home's to load; the shell no longer asks for it.
    void shellLeavesTheStoreToTheHome()
    {
        HomeFixture f;
        MainLayoutController layout;
        layout.setContainer(f.container.get());
        // Checked between setting up the shell and opening the home, so a load running here could
        // only be the shell's.
        QVERIFY(!f.store().isLoading());
        HomePageController &home = f.open();
        home.start();
        QVERIFY(f.store().isLoading());
        QTRY_VERIFY(!f.store().isLoading());
        // The fixture forgot the sign-in's requests, so exactly one is the home's own; a second
        // would mean that the shell had asked too.
        QCOMPARE(f.requests(u"/stores/store-1234"_s), 1);
    }
};

QTEST_MAIN(TestHomePage)
#include "tst_home_page.moc"
