/*
 * Checks the client that lists TV backgrounds by running it over real HTTP against a loopback
 * server. A fixture signs in first, so the list call carries a bearer token, while the pictures
 * are fetched by a separate plain GET that carries none. Answers come either from the server's
 * demo catalogue or from one answer queued just before the call. The queued ones show how the list
 * is unwrapped and how a bad element or a server failure surfaces as an exception.
 */
#include "auth_fixture.h"
#include "task_wait.h"

#include "services/api/api_exception.h"
#include "services/background/tv_background_api.h"
#include "utils/format_error.h"

#include <QImage>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A signed-in account of the loopback server.
struct ApiFixture : AuthFixture {
    // The base class and the members are built before this body runs, and the wait ends the
    // sign-in before a test gets the fixture.
    ApiFixture() { wait(service.verifyDeviceCode(u"1234"_s)); }

    // Built from the inherited api, which is constructed earlier and destroyed later than this
    // member.
    TvBackgroundApi backgrounds{api};
    static QString path() { return DevServer::api(u"/tv/backgrounds"_s); }
};

QJsonObject row(const QString &id)
{
    // The title repeats the id because the tests compare ids alone; a test that needs a bad row
    // removes a key from this one.
    return {{u"background_id"_s, id}, {u"title"_s, id}, {u"image_url"_s, u"http://127.0.0.1/"_s + id}};
}

struct Fetched {
    // A reply without an HTTP status converts to 0 here, so it cannot pass for a 200, 401 or 404.
    int status = 0;
    QByteArray type;
    QByteArray body;
};

// One plain GET, without any token.
Fetched fetch(const QString &url)
{
    QNetworkAccessManager http;
    QNetworkReply *reply = http.get(QNetworkRequest(QUrl(url)));
    // Spins the event loop for up to ten seconds. QVERIFY returns without a value when it fails,
    // which this function cannot do, so a timeout ends the whole run with qFatal.
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000))
        qFatal("no answer from %s", qPrintable(url));
    Fetched fetched{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                    reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll()};
    // Status, type and body were copied out above, so the reply can go while its manager is still
    // alive.
    delete reply;
    return fetched;
}

} // namespace

class TestTvBackgroundApi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One GET with the account's token and no query; the demo catalogue has
    // two named categories, an entry without one, and videos that play the
    // server's one loop.
    void demoCatalogue()
    {
        ApiFixture f;
        const QList<TvBackground> list = wait(f.backgrounds.getBackgrounds());

        // Filtering by method and path keeps the sign-in requests out of the count.
        const QList<DevRequest> sent = f.server.requestsTo("GET", ApiFixture::path());
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent.first().query.isEmpty());
        QVERIFY(sent.first().header("Authorization").startsWith("Bearer demo-access-"));

        QCOMPARE(list.size(), 8);
        QSet<QString> categories;
        // A set drops duplicates, so its size equals the list's size only if no id occurs twice.
        QSet<QString> ids;
        int videos = 0;
        for (const TvBackground &background : list) {
            categories << background.category;
            ids << background.backgroundId;
            QVERIFY(background.thumbnailUrl.has_value());
            if (background.isVideo()) {
                ++videos;
                // For a video, imageUrl holds the address of the clip; the still picture is in
                // thumbnailUrl.
                QCOMPARE(background.imageUrl, f.server.rootUrl().toString() + u"/tv/videos/loop.mp4"_s);
            } else {
                QCOMPARE(background.mediaType, u"image"_s);
                QVERIFY(background.imageUrl.startsWith(f.server.rootUrl().toString() + u"/tv/images/"_s));
            }
        }
        QCOMPARE(ids.size(), list.size());
        // QString() stands for the entry without a category; a null and an empty string compare
        // equal in Qt.
        QCOMPARE(categories, (QSet<QString>{u"자연"_s, u"도시"_s, QString()}));
        QVERIFY(videos >= 1 && videos <= 2);
    }

    // The pictures need no token: the full one at 1280 x 720, the card's
    // small, each its own.
    void demoPicturesAreServed()
    {
        ApiFixture f;
        const QList<TvBackground> list = wait(f.backgrounds.getBackgrounds());
        // Holds whole bodies, so two addresses that serve the same picture make the set smaller
        // than count. With one video among eight entries, 8 thumbnails and 7 full pictures must
        // give 15 different bodies.
        QSet<QByteArray> seen;
        int count = 0;
        for (const TvBackground &background : list) {
            QList<std::pair<QString, QSize>> pictures{{*background.thumbnailUrl, QSize(320, 180)}};
            // A video's imageUrl leads to an mp4, which would fail the JPEG checks below, so its
            // thumbnail is the one picture tried.
            if (!background.isVideo())
                pictures.append({background.imageUrl, QSize(1280, 720)});
            for (const auto &[url, size] : pictures) {
                const Fetched fetched = fetch(url);
                QCOMPARE(fetched.status, 200);
                QCOMPARE(fetched.type, "image/jpeg");
                // Data that does not decode gives a null image of size 0 x 0, so the size check
                // also catches a broken JPEG.
                const QImage image = QImage::fromData(fetched.body, "JPG");
                QCOMPARE(image.size(), size);
                seen << fetched.body;
                ++count;
            }
        }
        QCOMPARE(seen.size(), count);
        // Confirms from the server's own record that the 200 answers above were given without a
        // token.
        for (const DevRequest &request : f.server.requests()) {
            if (request.path.startsWith(u"/tv/images/"_s))
                QVERIFY(!request.hasHeader("Authorization"));
        }
        QCOMPARE(fetch(f.server.rootUrl().toString() + u"/tv/images/forest-morning.png"_s).status, 404);
    }

    // StartedServer is used without signing in, and fetch sends no token, so the list route must
    // answer 401.
    void catalogueWantsAnAccount()
    {
        StartedServer s;
        QCOMPARE(fetch(s.server.rootUrl().toString() + DevServer::api(u"/tv/backgrounds"_s)).status, 401);
    }

    // What the list is made of: "data" unwrapped, every element checked; a
    // bad element fails the whole call, a server failure passes through.
    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body"); // empty: no body
        QTest::addColumn<QString>("outcome"); // ids joined, "format" or "api"

        const auto json = [](const QJsonObject &object) { return QJsonDocument(object).toJson(); };
        // The ids are deliberately out of alphabetical order: a client that sorted them would give
        // "a,b,c".
        QTest::newRow("in server order") << 200
                                         << json({{u"data"_s, QJsonArray{row(u"b"_s), row(u"a"_s), row(u"c"_s)}}})
                                         << u"b,a,c"_s;
        // Here and in the next two rows nothing is listed, which counts as an empty list and not
        // as a failure.
        QTest::newRow("no data") << 200 << json({}) << QString();
        QTest::newRow("data null") << 200 << json({{u"data"_s, QJsonValue::Null}}) << QString();
        QTest::newRow("no body") << 200 << QByteArray() << QString();
        QTest::newRow("data an object") << 200 << json({{u"data"_s, QJsonObject{}}}) << u"format"_s;
        // The first element is good, so skipping the bad one would return "a" instead of failing.
        QTest::newRow("an element not an object")
            << 200 << json({{u"data"_s, QJsonArray{row(u"a"_s), u"b"_s}}}) << u"format"_s;
        QJsonObject untitled = row(u"b"_s);
        untitled.remove(u"title"_s);
        QTest::newRow("an element without a title")
            << 200 << json({{u"data"_s, QJsonArray{row(u"a"_s), untitled}}}) << u"format"_s;
        QTest::newRow("server failure") << 500 << json({{u"error"_s, QJsonObject{{u"code"_s, u"INTERNAL"_s}}}})
                                        << u"api"_s;
    }
    void answers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        ApiFixture f;
        // The answer has to be queued before the call, which then gets it in place of the demo
        // catalogue.
        f.server.enqueue("GET", ApiFixture::path(),
                         body.isEmpty() ? DevAnswer::empty(status) : DevAnswer::raw(status, body, "application/json"));

        if (outcome == u"format") {
            QVERIFY_THROWS_EXCEPTION(FormatError, wait(f.backgrounds.getBackgrounds()));
            return;
        }
        if (outcome == u"api") {
            // The exception's fields matter here, and QVERIFY_THROWS_EXCEPTION checks just its
            // type. QFAIL records the failure and returns, so the catch below does not swallow it.
            try {
                wait(f.backgrounds.getBackgrounds());
                QFAIL("no failure");
            } catch (const ApiException &error) {
                QVERIFY(error.type == ApiExceptionType::serverError);
                QCOMPARE(error.statusCode, 500);
            }
            return;
        }
        // Joining an empty list gives an empty string, which equals the QString() outcome of the
        // rows without data.
        QStringList ids;
        for (const TvBackground &background : wait(f.backgrounds.getBackgrounds()))
            ids << background.backgroundId;
        QCOMPARE(ids.join(u','), outcome);
    }
};

// Supplies the QCoreApplication whose event loop the network needs; decoding a QImage needs no GUI
// application.
QTEST_GUILESS_MAIN(TestTvBackgroundApi)
#include "tst_tv_background_api.moc"
