#include "dev_server.h"
#include "models/song.h"
#include "utils/format_error.h"
#include "utils/with.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QJsonObject parse(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// The stock server's address is a build setting; the path and query are fixed.
QString cover(const char *path)
{
    return QLatin1String(path) + u"?w=400&q=80"_s;
}

} // namespace

class TestSong : public QObject {
    Q_OBJECT

private slots:
    void parses_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("coverEnd");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<std::optional<bool>>("hasLyrics");

        const QString fallbackCover = cover("/photo-1511512578047-dfb367046420");
        QTest::newRow("only server id and title")
            << parse(R"({"song_id":"s1","song_title":"t"})") << u"s1"_s << u"LumoMusic"_s << fallbackCover
            << QStringList() << u"0:00"_s << std::optional<bool>();
        QTest::newRow("tags from genres then seasons, cover of first genre lower-cased")
            << parse(R"({"id":"s2","title":"t","duration_sec":187,"genre_tags":["Jazz","pop"],
                        "season_tags":["winter"],"time_tags":["night"]})")
            << u"s2"_s << u"LumoMusic"_s << cover("/photo-1646748280166-21bf65b5279a")
            << QStringList{u"#Jazz"_s, u"#pop"_s, u"#winter"_s} << u"3:07"_s << std::optional<bool>();
        QTest::newRow("null server key falls back; empty tags stay empty")
            << parse(R"({"song_id":null,"id":"s3","title":"t","tags":[],"genre_tags":["cafe"],"has_lyrics":1})")
            << u"s3"_s << u"LumoMusic"_s << cover("/photo-1546921919-d445a1a0c10c") << QStringList()
            << u"0:00"_s << std::optional<bool>(true);
        QTest::newRow("server duration text wins over seconds")
            << parse(R"({"id":"s4","title":"t","duration":"9:99","duration_sec":187,"has_lyrics":"yes"})")
            << u"s4"_s << u"LumoMusic"_s << fallbackCover << QStringList() << u"9:99"_s
            << std::optional<bool>(false);
        QTest::newRow("given cover and artist; lenient text true; unknown genre")
            << parse("{\"id\":\"s5\",\"title\":\"t\",\"artist\":\"A\",\"cover_image_url\":\"https://cdn.test/cover.jpg\","
                     "\"genre_tags\":[\"rock\"],\"hasLyrics\":\"true\"}")
            << u"s5"_s << u"A"_s << u"https://cdn.test/cover.jpg"_s << QStringList{u"#rock"_s} << u"0:00"_s
            << std::optional<bool>(true);
        QTest::newRow("lenient boolean of another kind gives nothing")
            << parse(R"({"id":"s6","title":"t","has_lyrics":[true],"genre_tags":["LoFi"]})") << u"s6"_s
            << u"LumoMusic"_s << cover("/photo-1608999400762-2cb80817b996") << QStringList{u"#LoFi"_s}
            << u"0:00"_s << std::optional<bool>();
    }

    void parses()
    {
        QFETCH(QJsonObject, json);
        const Song song = Song::fromJson(json);
        QFETCH(QString, coverEnd);
        QTEST(song.id, "id");
        QTEST(song.artist, "artist");
        QVERIFY2(song.coverUrl.endsWith(coverEnd), qPrintable(song.coverUrl));
        QTEST(song.tags, "tags");
        QTEST(song.duration, "duration");
        QTEST(song.hasLyrics, "hasLyrics");
    }

    // The server's cover is shown only when it is a web address; any other
    // is no cover (not the genre's: the server did name one).
    void coverAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("kept");
        QTest::newRow("http") << u"http://127.0.0.1:3050/covers/a.png"_s << true;
        QTest::newRow("https") << u"https://cdn.test/covers/a.jpg"_s << true;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("data") << u"data:image/png;base64,iVBORw0KGgo="_s << false;
        QTest::newRow("relative") << u"/covers/a.png"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("ftp") << u"ftp://cdn.test/a.png"_s << false;
        QTest::newRow("no host") << u"https:///a.png"_s << false;
    }

    void coverAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, kept);
        const QJsonObject json{{u"id"_s, u"s"_s}, {u"title"_s, u"t"_s}, {u"cover_image_url"_s, address},
                               {u"genre_tags"_s, QJsonArray{u"jazz"_s}}};
        const Song song = Song::fromJson(json);
        QCOMPARE(song.coverUrl, kept ? address : QString());
        QCOMPARE(Song::fromCacheJson(song.toCacheJson()).coverUrl, song.coverUrl);
    }

    // A local run points the stock-cover address at the dev server, which
    // draws a picture of its own for each of them.
    void genreCoversComeFromTheDevServer()
    {
        DevServer server;
        QVERIFY(server.start());
        QNetworkAccessManager http;
        QSet<QRgb> looks;
        const QStringList genres{u"acoustic"_s, u"jazz"_s, u"lo-fi"_s, u"lounge"_s, u"study"_s, u"classical"_s, u"pop"_s, u"rock"_s,
                                 u"cafe"_s};
        for (const QString &genre : genres) {
            const QUrl stock(Song::_coverUrlFromGenre(QStringList{genre}));
            QUrl local = server.rootUrl();
            local.setPath(u"/covers/"_s + stock.path().section(u'/', -1));
            local.setQuery(stock.query());
            std::unique_ptr<QNetworkReply> reply(http.get(QNetworkRequest(local)));
            QTRY_VERIFY(reply->isFinished());
            QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
            QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), u"image/png"_s);
            const QImage image = QImage::fromData(reply->readAll(), "PNG");
            QCOMPARE(image.size(), QSize(400, 400));
            looks.insert(image.pixel(10, 10));
        }
        // Eight covers: "cafe" shares acoustic's, and the same cover looks the same.
        QCOMPARE(looks.size(), 8);
    }

    void rejects_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::newRow("no id") << parse(R"({"title":"t"})");
        QTest::newRow("no title") << parse(R"({"id":"s","song_title":null})");
        QTest::newRow("numeric id") << parse(R"({"id":7,"title":"t"})");
        QTest::newRow("number for duration") << parse(R"({"id":"s","title":"t","duration":187})");
        QTest::newRow("text for durationSec") << parse(R"({"id":"s","title":"t","durationSec":"187"})");
        QTest::newRow("fractional seconds") << parse(R"({"id":"s","title":"t","duration_sec":1.5})");
        QTest::newRow("tags not a list") << parse(R"({"id":"s","title":"t","genre_tags":"jazz"})");
        QTest::newRow("tag not a text") << parse(R"({"id":"s","title":"t","season_tags":[1]})");
        QTest::newRow("vector not an object") << parse(R"({"id":"s","title":"t","vector":[1]})");
        QTest::newRow("text inside vector") << parse(R"({"id":"s","title":"t","vector":{"a":"1"}})");
    }

    void rejects()
    {
        QFETCH(QJsonObject, json);
        QVERIFY_THROWS_EXCEPTION(FormatError, Song::fromJson(json));
    }

    void cacheFormRoundTrips_data()
    {
        QTest::addColumn<QJsonObject>("server");
        QTest::newRow("minimal") << parse(R"({"song_id":"s1","song_title":"t"})");
        QTest::newRow("full") << parse(R"({"song_id":"s2","song_title":"제목","artist":"가수","duration_sec":61,
            "lyrics":"가사","has_lyrics":"1","primary_language":"ko","genre_tags":["jazz"],"season_tags":["fall"],
            "time_tags":["night"],"vector":{"energy":1,"calm":0.25}})");
    }

    void cacheFormRoundTrips()
    {
        QFETCH(QJsonObject, server);
        const Song song = Song::fromJson(server);
        const QJsonObject cached = song.toCacheJson();
        for (const QString &key : cached.keys())
            QVERIFY2(!key.contains(u'_'), qPrintable(key));
        QCOMPARE(cached.contains(u"lyrics"_s), song.lyrics.has_value());
        QCOMPARE(Song::fromCacheJson(cached), song);
    }

    void fullCacheFormKeepsEveryValue()
    {
        const Song song = Song::fromJson(parse(R"({"id":"s","title":"t","duration_sec":61,"has_lyrics":false,
            "vector":{"energy":1}})"));
        const QJsonObject cached = song.toJson();
        QCOMPARE(cached.value(u"durationSec"_s).toInteger(), 61);
        QCOMPARE(cached.value(u"duration"_s).toString(), u"1:01"_s);
        QCOMPARE(cached.value(u"hasLyrics"_s), QJsonValue(false));
        QCOMPARE(cached.value(u"vector"_s).toObject().value(u"energy"_s).toDouble(), 1.0);
        QVERIFY(!cached.contains(u"genreTags"_s));
    }

    void anEditReplacesOnlyLyrics()
    {
        const Song song = Song::fromJson(parse(R"({"id":"s","title":"t","lyrics":"old","has_lyrics":true})"));
        const Song updated = with(song, [](Song &next) { next.lyrics = u"new"_s; });
        QCOMPARE(updated.lyrics, std::optional<QString>(u"new"_s));
        QCOMPARE(with(updated, [](Song &next) { next.lyrics.reset(); }).lyrics, std::nullopt);
        Song expected = song;
        expected.lyrics = u"new"_s;
        QCOMPARE(updated, expected);
    }
};

QTEST_GUILESS_MAIN(TestSong)
#include "tst_song.moc"
