/*
 * Checks the music client's requests and its handling of answers against a loopback server. The
 * fixture stores tokens issued directly by the server, so no sign-in request is recorded and the
 * first recorded request is the one under test. Calls with different result types are wrapped into
 * one Call type, which lets a data table hold them. The tests fall into two groups: those that use
 * the demo data, down to the WAV bytes behind a stream URL, and those that queue an answer to
 * provoke a failure or an empty result.
 */
#include "memory_key_store.h"
#include "task_wait.h"

#include "dev_server.h"
#include "services/api/api_client.h"
#include "services/api/api_exception.h"
#include "services/auth/token_manager.h"
#include "services/music/music_service.h"
#include "utils/format_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

using Call = std::function<QCoro::Task<>(MusicService &)>;

// Awaits a task and drops its result, so calls with different result types all fit Call.
// Exceptions still pass through the co_await. The task is taken by value, which keeps it alive in
// the coroutine's own frame.
template <typename T>
QCoro::Task<> discard(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// A signed-in music service against the loopback server and its demo data.
struct MusicFixture {
    // The order of the members matters: the client uses the tokens and the service uses the
    // client, and destruction runs in reverse, so a user goes before what it uses.
    DevServer server;
    MemoryKeyStore keys;
    TokenManager tokens{keys};
    // A pointer, because the client can only be built in the constructor body, once the server has
    // started and its base URL can be read.
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<MusicService> music;

    MusicFixture()
    {
        if (!server.start())
            throw std::runtime_error("loopback server did not start");
        api = std::make_unique<ApiClient>(tokens, server.baseUrl());
        music = std::make_unique<MusicService>(*api);
        // Taking tokens straight from the demo data leaves the server's request list empty, which
        // sendsEachRequest relies on.
        const auto [access, refresh] = server.demo().issueTokens();
        wait(tokens.saveTokens(access, refresh));
    }

    // Valid only after a request has been recorded, since last() must not be called on an empty
    // list.
    const DevRequest &last() const { return server.requests().last(); }
};

// The text has to be a JSON object; anything else, a typing error included, silently becomes an
// empty object.
QJsonObject parse(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// The service is a parameter and not a capture, because the data rows are built before the test's
// fixture exists.
Call playlist()
{
    return [](MusicService &music) { return discard(music.getPlaylist()); };
}

Call stream()
{
    return [](MusicService &music) { return discard(music.getStreamUrl(u"demo-song-1"_s)); };
}

Call detail()
{
    return [](MusicService &music) { return discard(music.getSongDetail(u"demo-song-1"_s)); };
}

} // namespace

class TestMusicService : public QObject {
    Q_OBJECT

private slots:
    void sendsEachRequest_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("body");

        // A null QJsonValue in the body column means that the request must carry no body.
        QTest::newRow("playlist") << playlist() << QByteArray("GET") << u"/playlist"_s << QJsonValue();
        QTest::newRow("next with current song")
            << Call([](MusicService &music) {
                   // Song 3 stands before song 1 on purpose: the array must keep the caller's
                   // order.
                   return discard(music.getPlaylistNext({u"demo-song-3"_s, u"demo-song-1"_s}, u"demo-song-2"_s));
               })
            << QByteArray("POST") << u"/playlist/next"_s
            << QJsonValue(
                   parse(R"({"exclude_song_ids":["demo-song-3","demo-song-1"],"current_song_id":"demo-song-2"})"));
        // Without a current song the key has to be left out altogether; a null value would not
        // match.
        QTest::newRow("next without current song")
            << Call([](MusicService &music) { return discard(music.getPlaylistNext({u"demo-song-4"_s})); })
            << QByteArray("POST") << u"/playlist/next"_s
            << QJsonValue(parse(R"({"exclude_song_ids":["demo-song-4"]})"));
        QTest::newRow("stream") << stream() << QByteArray("GET") << u"/songs/demo-song-1/stream"_s << QJsonValue();
        QTest::newRow("detail") << detail() << QByteArray("GET") << u"/songs/demo-song-1"_s << QJsonValue();
        QTest::newRow("play log")
            << Call([](MusicService &music) {
                   // The context object has to arrive nested and unchanged under play_context.
                   return discard(music.createPlayLog({u"demo-song-5"_s, u"stop"_s, 42, QJsonObject{{u"hour"_s, 9}}}));
               })
            << QByteArray("POST") << u"/play-logs"_s
            << QJsonValue(parse(
                   R"({"song_id":"demo-song-5","play_action":"stop","played_sec":42,"play_context":{"hour":9}})"));
    }

    void sendsEachRequest()
    {
        QFETCH(Call, call);
        QFETCH(QString, path);
        QFETCH(QJsonValue, body);
        MusicFixture f;
        wait(call(*f.music));
        // Exactly one request: a retry or a token refresh would show up here.
        QCOMPARE(f.server.requests().size(), 1);
        // QTEST compares with the column of that name in the current row, so the method needs no
        // QFETCH.
        QTEST(f.last().method, "method");
        QCOMPARE(f.last().path, DevServer::api(path));
        if (body.isUndefined() || body.isNull())
            QVERIFY(f.last().body.isEmpty());
        else
            QCOMPARE(f.last().json(), body);
        QVERIFY(f.last().header("Authorization").startsWith("Bearer "));
    }

    void demoCatalogueAnswers()
    {
        MusicFixture f;
        const PlaylistResponse all = wait(f.music->getPlaylist());
        QCOMPARE(all.songs.size(), 8);
        QCOMPARE(all.total, 8);
        for (const Song &song : all.songs) {
            // Looks for at least one Hangul syllable, and passes the title to qPrintable so that a
            // failure shows it.
            QVERIFY2(song.title.contains(QRegularExpression(u"[가-힣]"_s)), qPrintable(song.title));
            QVERIFY(song.durationSec > 0);
        }

        const QString first = all.songs.first().id;
        // The first song is excluded and the second is the current one, so 8 - 2 = 6 songs remain.
        const PlaylistResponse next = wait(f.music->getPlaylistNext({first}, all.songs.at(1).id));
        QCOMPARE(next.songs.size(), 6);

        const Song song = wait(f.music->getSongDetail(first));
        QCOMPARE(song.id, first);
        QVERIFY(song.lyrics.has_value());

        // A log that the server accepts gives a value, in contrast to the nullopt that
        // playLogNeverFails expects.
        QVERIFY(wait(f.music->createPlayLog(PlayLogRequest::withCurrentContext(u"play"_s, 0, first))).has_value());

        // The stream URL is served by the same server: a playable WAV tone.
        const QUrl url(wait(f.music->getStreamUrl(first)).streamUrl);
        QCOMPARE(url.host(), f.server.rootUrl().host());
        QCOMPARE(url.port(), int(f.server.port()));
        QNetworkAccessManager http;
        std::unique_ptr<QNetworkReply> reply(http.get(QNetworkRequest(url)));
        // The spy is attached before the event loop runs again, so the finished signal cannot be
        // missed.
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait());
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        const QByteArray wav = reply->readAll();
        // In a plain WAV header "RIFF" is at byte 0, and "WAVE" followed by the "fmt " chunk fills
        // bytes 8 to 15.
        QVERIFY(wav.startsWith("RIFF") && wav.mid(8, 8) == "WAVEfmt ");
        // Byte 24 holds the sample rate and byte 34 the bits per sample, both little-endian
        // whatever the host's byte order.
        QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 24), 44100u);
        QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 34), 16);
        // Byte 40 holds the size of the sound data. One channel of 16-bit samples takes 44100 x 2
        // = 88200 bytes a second, so 441000 bytes last 5 seconds and 882000 last 10.
        const double seconds = qFromLittleEndian<quint32>(wav.constData() + 40) / (44100.0 * 2);
        QVERIFY2(seconds >= 5 && seconds <= 10, qPrintable(QString::number(seconds)));
        // Reads the sample one second in: 44 header bytes plus 88200 bytes of sound.
        QVERIFY(qFromLittleEndian<qint16>(wav.constData() + 44 + 2 * 44100) != 0); // not silence
    }

    // The address goes to the player as it is: only a web address may. Any
    // other fails the call, which the engine counts as a failed attempt.
    void streamAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        // The scheme decides: http and https pass, while other schemes, an address without one and
        // an empty string are refused.
        QTest::newRow("http") << u"http://127.0.0.1:3050/media/a.wav"_s << true;
        QTest::newRow("https") << u"https://cdn.test/media/a.ogg"_s << true;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("data") << u"data:audio/wav;base64,UklGRg=="_s << false;
        QTest::newRow("relative") << u"/media/a.wav"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("ftp") << u"ftp://cdn.test/a.wav"_s << false;
    }

    void streamAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        MusicFixture f;
        // The answer is well formed apart from the address, so a FormatError can be put down to
        // the address alone.
        f.server.enqueue("GET", DevServer::api(u"/songs/demo-song-1/stream"_s),
                         DevAnswer::data(QJsonObject{{u"stream_url"_s, address}, {u"expires_in"_s, 3600}}));
        if (accepted)
            QCOMPARE(wait(f.music->getStreamUrl(u"demo-song-1"_s)).streamUrl, address);
        else
            QVERIFY_THROWS_EXCEPTION(FormatError, wait(f.music->getStreamUrl(u"demo-song-1"_s)));
    }

    // Here the answer is a 200 whose envelope has no "data"; the calls fail with a text of their
    // own, the same for both playlist calls.
    void emptyEnvelope_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::newRow("playlist") << playlist() << u"/playlist"_s << u"플레이리스트를 받을 수 없습니다."_s;
        QTest::newRow("next") << Call([](MusicService &music) { return discard(music.getPlaylistNext({})); })
                              << u"/playlist/next"_s << u"플레이리스트를 받을 수 없습니다."_s;
        QTest::newRow("stream") << stream() << u"/songs/demo-song-1/stream"_s << u"스트리밍 URL을 받을 수 없습니다."_s;
        QTest::newRow("detail") << detail() << u"/songs/demo-song-1"_s << u"곡 정보를 불러올 수 없습니다."_s;
    }

    void emptyEnvelope()
    {
        QFETCH(Call, call);
        QFETCH(QString, path);
        MusicFixture f;
        // The next call is the one POST in the table. An answer queued under the wrong method
        // would stay unused, and the demo data would answer instead.
        const QByteArray method = path == u"/playlist/next"_s ? "POST" : "GET";
        f.server.enqueue(method, DevServer::api(path), DevAnswer::json(200, QJsonObject{}));
        try {
            wait(call(*f.music));
            QFAIL("no failure");
        } catch (const ApiException &error) {
            QTEST(error.message, "text");
            // The type is unknown and not a server error, because the HTTP status itself was a
            // success.
            QCOMPARE(toString(error.type), u"unknown"_s);
        }
    }

    // Unlike an envelope without "data", a "data" object with an empty or absent song list is a
    // valid, empty playlist.
    void emptyPlaylist_data()
    {
        QTest::addColumn<QJsonObject>("data");
        QTest::newRow("empty songs") << parse(R"({"songs":[]})");
        QTest::newRow("no songs") << QJsonObject();
    }

    void emptyPlaylist()
    {
        QFETCH(QJsonObject, data);
        MusicFixture f;
        f.server.enqueue("GET", DevServer::api(u"/playlist"_s), DevAnswer::data(data));
        const PlaylistResponse answer = wait(f.music->getPlaylist());
        QVERIFY(answer.songs.isEmpty());
        // Neither row sends a total, so 0 is what the client makes of its absence.
        QCOMPARE(answer.total, 0);
    }

    void failuresReachTheCaller()
    {
        MusicFixture f;
        f.server.enqueue("GET", DevServer::api(u"/playlist"_s), DevAnswer::error(403, u"SUBSCRIPTION_REQUIRED"_s));
        try {
            wait(f.music->getPlaylist());
            QFAIL("no failure");
        } catch (const ApiException &error) {
            QCOMPARE(error.code, u"SUBSCRIPTION_REQUIRED"_s);
            QCOMPARE(error.statusCode, 403);
        }
        // This answer succeeds but holds nothing except an id, which is not enough for a song, so
        // the failure comes from reading it.
        f.server.enqueue("GET", DevServer::api(u"/songs/x"_s), DevAnswer::data(parse(R"({"id":"x"})")));
        QVERIFY_THROWS_EXCEPTION(FormatError, wait(f.music->getSongDetail(u"x"_s)));
    }

    // Whether the server refuses, sends no log id, sends one of the wrong type or sends no JSON,
    // the caller must see the same nullopt.
    void playLogNeverFails_data()
    {
        QTest::addColumn<DevAnswer>("answer");
        QTest::newRow("server error") << DevAnswer::error(500, u"INTERNAL_ERROR"_s);
        QTest::newRow("no data") << DevAnswer::json(201, QJsonObject{});
        QTest::newRow("numeric log id") << DevAnswer::data(parse(R"({"log_id":17})"));
        QTest::newRow("body not JSON") << DevAnswer::raw(200, "<html>");
    }

    void playLogNeverFails()
    {
        QFETCH(DevAnswer, answer);
        MusicFixture f;
        f.server.enqueue("POST", DevServer::api(u"/play-logs"_s), answer);
        // The wait would rethrow an exception from the call, so reaching the comparison already
        // shows that none got out.
        QCOMPARE(wait(f.music->createPlayLog(PlayLogRequest::withCurrentContext(u"error"_s, 3, u"s"_s))), std::nullopt);
    }
};

// The main function it generates needs no display; it provides the event loop for the server and
// the client.
QTEST_GUILESS_MAIN(TestMusicService)
#include "tst_music_service.moc"
