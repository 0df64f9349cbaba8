/*
 * Checks how the content client treats good, malformed and absent data, with a signed-in fixture
 * talking to a loopback server. A test queues an answer for one path, makes the call and checks
 * the result or the exception. Once a queued answer is used up, the same call reaches the demo
 * data again, which some tests use as a final check that the normal path works.
 */
#include "auth_fixture.h"
#include "task_wait.h"

#include "services/api/api_exception.h"
#include "services/content/content_service.h"
#include "utils/format_error.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct ServiceFixture : AuthFixture {
    // Signing in here means the queued answers meet requests from an account that is already known
    // to the server.
    ServiceFixture() { wait(service.verifyDeviceCode(u"1234"_s)); }
    ContentService content{api};
};

} // namespace

// Lets DevAnswer travel through a QVariant as a test data column. The macro specialises a Qt
// template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(DevAnswer)

class TestContentService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A slash inside an id becomes %2F, so the id stays one path segment and cannot lead to
    // another route.
    void idIsPercentEncoded()
    {
        QCOMPARE(ContentService::playlistPath(u"a/b c"_s), u"/lumolists/a%2Fb%20c"_s);
    }

    // One malformed banner fails the whole list.
    void bannerWithoutIdFailsTheList()
    {
        ServiceFixture f;
        f.server.enqueue("GET", DevServer::api(u"/banners"_s),
                         DevAnswer::data(QJsonArray{QJsonObject{{"banner_id", "a"}, {"title", "t"}},
                                                    QJsonObject{{"title", "no id"}}}));
        QVERIFY_THROWS_EXCEPTION(FormatError, wait(f.content.getActiveBanners()));
        // The bad answer was spent on the first call, so this one is answered by the server
        // itself.
        QCOMPARE(wait(f.content.getActiveBanners()).size(), 2); // the demo banners
    }

    // The personalised theme never fails.
    void personalizedThemeNeverFails_data()
    {
        // The rows cover error statuses, absent data, data of the wrong shape and a wrong type
        // deep inside it; the expected result is the same for them all.
        QTest::addColumn<DevAnswer>("answer");
        QTest::newRow("404") << DevAnswer::error(404, u"NOT_FOUND"_s);
        QTest::newRow("500") << DevAnswer::error(500, u"INTERNAL"_s);
        QTest::newRow("data null") << DevAnswer::json(200, QJsonObject{{"data", QJsonValue::Null}});
        QTest::newRow("no body") << DevAnswer::empty(204);
        QTest::newRow("data a list") << DevAnswer::data(QJsonArray{});
        QTest::newRow("bad lumolist") << DevAnswer::data(QJsonObject{{"lumolists", QJsonArray{QJsonObject{{"playlist_id", 1}}}}});
    }
    void personalizedThemeNeverFails()
    {
        QFETCH(DevAnswer, answer);
        ServiceFixture f;
        f.server.enqueue("GET", DevServer::api(u"/home-themes/personalized"_s), answer);
        // Any exception that escaped the call would fail the test before the comparison.
        QCOMPARE(wait(f.content.getPersonalizedTheme()), std::nullopt);
    }

    void detailWithoutDataIsAnApiFailure()
    {
        ServiceFixture f;
        const QString path = DevServer::api(u"/lumolists/lumo-focus"_s);
        // An envelope without "data" gives an ApiException with its own text; the list queued
        // further down, present but of the wrong shape, gives a FormatError.
        f.server.enqueue("GET", path, DevAnswer::json(200, QJsonObject{}));
        try {
            wait(f.content.getPlaylistDetail(u"lumo-focus"_s));
            QFAIL("no failure");
        } catch (const ApiException &failure) {
            QCOMPARE(failure.message, u"플레이리스트 정보를 받을 수 없습니다."_s);
            QVERIFY(failure.type == ApiExceptionType::unknown);
        }
        f.server.enqueue("GET", path, DevAnswer::data(QJsonArray{}));
        QVERIFY_THROWS_EXCEPTION(FormatError, wait(f.content.getPlaylistDetail(u"lumo-focus"_s)));
        const PlaylistDetailResponse detail = wait(f.content.getPlaylistDetail(u"lumo-focus"_s));
        // The announced count has to agree with the songs actually delivered.
        QCOMPARE(detail.songCount, detail.songs.size());
    }
};

QTEST_GUILESS_MAIN(TestContentService)
#include "tst_content_service.moc"
