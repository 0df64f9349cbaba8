/*
 * Runs the content notifier against a loopback server and checks the state it publishes, the
 * requests it sends and the age at which a cached detail stops answering. Each test builds a
 * signed-in fixture of its own, awaits the notifier's calls one after another, then compares its
 * state with the number of requests the server received. Failures are staged by queueing an answer
 * for a path before the call that will fetch it. Cache age comes from the virtual clock, so
 * minutes pass without real waiting.
 */
#include "auth_fixture.h"
#include "task_wait.h"
#include "virtual_clock.h"

#include "providers/content_notifier.h"
#include "services/content/content_service.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The content state of a user signed in on the loopback server, in virtual time.
struct ContentFixture : AuthFixture {
    // The base class and the members below are built before this body runs, so the notifier
    // already exists when the sign-in happens, and every test starts signed in.
    ContentFixture() { wait(service.verifyDeviceCode(u"1234"_s)); }

    VirtualClock clock;
    ContentService content{api};
    // Declared after the service and the clock it is built on, because members are built in this
    // order and destroyed in reverse.
    ContentNotifier notifier{content, clock};

    // Counts what reached the server, so an answer from the cache shows up as a number that did
    // not grow.
    qsizetype requests(const QString &path) const { return server.requestsTo("GET", DevServer::api(path)).size(); }
    std::optional<PlaylistDetailResponse> detail(const QString &id) { return wait(notifier.getPlaylistDetail(id)); }
};

const QString jazz = u"lumo-rainy-jazz"_s;

} // namespace

// Test data columns are stored as meta-types, and the macro has to stand outside the anonymous
// namespace.
Q_DECLARE_METATYPE(DevAnswer)

class TestContentNotifier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fetchesTheDemoFeed()
    {
        ContentFixture f;
        wait(f.notifier.fetchFeatured());
        wait(f.notifier.fetchAll());
        wait(f.notifier.fetchHomeThemes());
        wait(f.notifier.fetchBanners());
        wait(f.notifier.fetchPersonalizedTheme());
        const ContentState &state = f.notifier.state();
        QVERIFY(!state.featuredPlaylists.isEmpty());
        // The two fetches fill separate lists, and the full one must hold more than the featured
        // one.
        QVERIFY(state.allPlaylists.size() > state.featuredPlaylists.size());
        QVERIFY(state.homeThemes.size() >= 2);
        QVERIFY(!state.banners.isEmpty());
        QVERIFY(state.personalizedTheme && !state.personalizedTheme->lumolists.isEmpty());
        QVERIFY(!state.isLoading && !state.isThemesLoading && !state.isBannersLoading);
        QCOMPARE(state.errorMessage, std::nullopt);
        // Every cover is the loopback server's own.
        QVERIFY(state.allPlaylists.first().coverImageUrl->startsWith(u"http://127.0.0.1:"_s));

        // Follows a banner the way a user would: its target id goes straight into a detail lookup.
        const auto detail = f.detail(*state.banners.first().playlistTarget());
        QVERIFY(detail && !detail->songs.isEmpty());
        QCOMPARE(detail->songs.first().songId, u"demo-song-2"_s);
    }

    // The cache answers for strictly less than five minutes of monotonic time.
    void detailCache_data()
    {
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<int>("requests");
        QTest::newRow("4:59") << int(299'000) << 1;
        // The two middle rows pin the limit to the millisecond: at 299,999 ms the first request
        // still serves, at 300,000 ms a second one is sent.
        QTest::newRow("just under") << int(299'999) << 1;
        QTest::newRow("5:00") << int(300'000) << 2;
        QTest::newRow("later") << int(900'000) << 2;
    }
    void detailCache()
    {
        QFETCH(int, afterMs);
        QFETCH(int, requests);
        ContentFixture f;
        QVERIFY(f.detail(jazz));
        f.clock.advance(std::chrono::milliseconds(afterMs));
        bool showedLoading = false;
        // Connected after the first lookup, so its loading state is not counted. The flag is or-ed
        // because the state published at the end of a request has isLoading false again and would
        // erase what was seen.
        QObject::connect(&f.notifier, &ContentNotifier::stateChanged, &f.notifier,
                         [&](const ContentState &, const ContentState &current) { showedLoading |= current.isLoading; });
        QVERIFY(f.detail(jazz));
        QCOMPARE(f.requests(u"/lumolists/"_s + jazz), requests);
        QCOMPARE(f.notifier.state().selectedPlaylistDetail->playlistId, jazz);
        // A cached answer shows no loading state; a new request does.
        QCOMPARE(showedLoading, requests == 2);
    }

    // A wall clock set back does not keep an entry alive past its five minutes.
    void clockSetBackMakesDetailStale()
    {
        ContentFixture f;
        QVERIFY(f.detail(jazz));
        f.clock.advance(4min);
        f.clock.shiftWallClock(-60min);
        // Monotonic time is now 4 + 1 = 5 minutes on, while the wall clock stands 55 minutes
        // before the start. An age taken from the wall clock would be negative and keep the entry,
        // leaving one request instead of two.
        f.clock.advance(1min);
        QVERIFY(f.detail(jazz));
        QCOMPARE(f.requests(u"/lumolists/"_s + jazz), 2);
    }

    void sweepDropsStaleEntries()
    {
        ContentFixture f;
        QVERIFY(f.detail(jazz));
        QVERIFY(f.detail(u"lumo-focus"_s));
        QCOMPARE(f.notifier.cachedDetailCount(), 2);
        f.clock.advance(6min);
        // A third id is looked up, so the two old entries cannot go by being replaced. The count
        // of 1 is the new entry alone.
        QVERIFY(f.detail(u"lumo-summer-pop"_s));
        QCOMPARE(f.notifier.cachedDetailCount(), 1);
    }

    void emptyIdIsNeverAsked()
    {
        ContentFixture f;
        // An empty id gives no detail, sends no request and leaves the state at its defaults,
        // without an error.
        QCOMPARE(f.detail(QString()), std::nullopt);
        QCOMPARE(f.requests(u"/lumolists/"_s), 0);
        QCOMPARE(f.notifier.state(), ContentState());
    }

    // A failed detail sets the error also over lists already shown.
    void failedDetailAlwaysSetsError_data()
    {
        QTest::addColumn<DevAnswer>("answer");
        QTest::addColumn<QString>("error");
        // An empty expected text means that only the presence of an error is checked, not its
        // wording.
        QTest::newRow("not found") << DevAnswer::error(404, u"PLAYLIST_NOT_FOUND"_s, u"없는 목록"_s) << QString();
        QTest::newRow("malformed") << DevAnswer::data(QJsonObject{{"playlist_id", "p"}})
                                   << u"플레이리스트 정보를 불러올 수 없습니다."_s;
        QTest::newRow("no data") << DevAnswer::json(200, QJsonObject{}) << u"플레이리스트 정보를 받을 수 없습니다."_s;
    }
    void failedDetailAlwaysSetsError()
    {
        QFETCH(DevAnswer, answer);
        QFETCH(QString, error);
        ContentFixture f;
        // Puts a list on show first, since that is the case in which a failed list fetch would
        // stay silent.
        wait(f.notifier.fetchAll());
        QVERIFY(!f.notifier.state().allPlaylists.isEmpty());
        f.server.enqueue("GET", DevServer::api(u"/lumolists/"_s + jazz), answer);
        QCOMPARE(f.detail(jazz), std::nullopt);
        QVERIFY(!f.notifier.state().isLoading);
        QVERIFY(f.notifier.state().errorMessage.has_value());
        if (!error.isEmpty())
            QCOMPARE(*f.notifier.state().errorMessage, error);
        // A failed lookup leaves nothing in the cache, so a later one can ask the server again.
        QCOMPARE(f.notifier.cachedDetailCount(), 0);
    }

    // A failure over an empty list shows its error; over a shown list it is silent.
    void listFailure()
    {
        ContentFixture f;
        f.server.enqueue("GET", DevServer::api(u"/banners"_s),
                         DevAnswer::data(QJsonArray{QJsonObject{{"title", "no id"}}}));
        wait(f.notifier.fetchBanners());
        QCOMPARE(f.notifier.state().errorMessage, std::optional<QString>(u"배너를 불러올 수 없습니다."_s));
        QVERIFY(!f.notifier.state().isBannersLoading);

        wait(f.notifier.fetchFeatured());
        QVERIFY(!f.notifier.state().featuredPlaylists.isEmpty());
        // Clears what the banner failure left, so the check below speaks of the featured fetch
        // alone. It comes before the connection, so its own change is not counted.
        f.notifier.clearError();
        f.server.enqueue("GET", DevServer::api(u"/lumolists"_s), DevAnswer::error(500, u"INTERNAL"_s));
        int changes = 0;
        QObject::connect(&f.notifier, &ContentNotifier::stateChanged, &f.notifier, [&] { ++changes; });
        wait(f.notifier.fetchFeatured());
        QVERIFY(!f.notifier.state().featuredPlaylists.isEmpty());
        QCOMPARE(f.notifier.state().errorMessage, std::nullopt);
        QCOMPARE(changes, 1); // no loading state over a shown list

        // An empty answer replaces a shown list.
        f.server.enqueue("GET", DevServer::api(u"/lumolists"_s), DevAnswer::data(QJsonArray{}));
        wait(f.notifier.fetchFeatured());
        QVERIFY(f.notifier.state().featuredPlaylists.isEmpty());
    }

    void personalizedThemeKeptWhenNoneComes()
    {
        ContentFixture f;
        wait(f.notifier.fetchPersonalizedTheme());
        const auto held = f.notifier.state().personalizedTheme;
        QVERIFY(held);
        // With a theme already held, a refusal keeps that theme and sets no error.
        f.server.enqueue("GET", DevServer::api(u"/home-themes/personalized"_s), DevAnswer::error(404, u"NOT_FOUND"_s));
        wait(f.notifier.fetchPersonalizedTheme());
        QCOMPARE(f.notifier.state().personalizedTheme, held);
        QCOMPARE(f.notifier.state().errorMessage, std::nullopt);
    }

    // The state is stored before it is told.
    void publishesAfterStoring()
    {
        ContentFixture f;
        bool stored = false;
        QObject::connect(&f.notifier, &ContentNotifier::stateChanged, &f.notifier,
                         [&](const ContentState &, const ContentState &current) { stored = f.notifier.state() == current; });
        // The flag starts false, so the test also needs the signal to be sent, even though there
        // is no error to clear here.
        f.notifier.clearError();
        QVERIFY(stored);
    }
};

QTEST_GUILESS_MAIN(TestContentNotifier)
#include "tst_content_notifier.moc"
