#include "playback_fixture.h"
#include "tone_server.h"

#include "plugins/gst_audio_player.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QJsonObject songJson(const QString &id)
{
    return {{u"song_id"_s, id}, {u"song_title"_s, u"Song "_s + id}};
}

// The engine over the GStreamer player, signed in to the loopback server,
// which serves two-second tones as the songs' streams. (playbin asks for
// the next child when the current one's data has passed its queues: for a
// file shorter than about a second that is already while it opens, before
// the engine's preload could be there.) Delays run on a
// virtual clock; the sound runs in real time into a fake sink.
struct GstPlayback : BasicPlaybackFixture<GstAudioPlayer> {
    GstPlayback()
        : BasicPlaybackFixture(true, u"fakesink sync=true"_s)
    {
        serveTones(server, 2000);
        server.route("GET", DevServer::api(u"/songs/*/stream"_s), [this](const DevRequest &request) {
            const QString id = request.path.section(u'/', -2, -2);
            return DevAnswer::data(QJsonObject{{u"stream_url"_s, toneUrl(server, id).toString()}, {u"expires_in"_s, 300}});
        });
    }

    void cacheQueue(const QStringList &ids)
    {
        QList<Song> songs;
        for (const QString &id : ids)
            songs << testSong(id);
        BasicPlaybackFixture::cacheQueue(songs, 0);
    }

    QStringList playLogs() const
    {
        QStringList logs;
        for (const DevRequest &request : server.requestsTo("POST", DevServer::api(u"/play-logs"_s))) {
            const QJsonObject body = request.json().toObject();
            logs << body.value(u"play_action"_s).toString() + u':' + body.value(u"song_id"_s).toString();
        }
        return logs;
    }
};

} // namespace

class TestGstPlayback : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The queue advances by itself through the player's gapless hand-overs,
    // the state follows the player's index, and the last song hands over to
    // the similar songs the server sent for it in the same way.
    void queuePlaysThroughToTheSimilarSongs()
    {
        GstPlayback f;
        f.cacheQueue({u"s0"_s, u"s1"_s, u"s2"_s});
        f.server.enqueue("POST", DevServer::api(u"/playlist/next"_s),
                         DevAnswer::data(QJsonObject{{u"songs"_s, QJsonArray{songJson(u"x0"_s)}}, {u"total"_s, 1}}));
        PlaybackNotifier &engine = f.start();
        QList<int> indices;
        QList<std::optional<int>> playerIndices;
        connect(&engine, &PlaybackNotifier::stateChanged, &engine, [&] {
            if (indices.isEmpty() || indices.last() != engine.state().songIndex) {
                indices << engine.state().songIndex;
                playerIndices << f.player.currentIndex();
            }
        });

        const QUrl similarSong = toneUrl(f.server, u"x0"_s);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return engine.state().songIndex == 3 && engine.state().isPlaying && !engine.state().isLoadingStream
                    && f.player.currentIndex() == 3 && f.player.sources().value(3) == similarSong
                    && f.player.processingState() == ProcessingState::ready;
            },
            20000));

        QCOMPARE(indices, (QList<int>{0, 1, 2, 3}));
        // Every move came from the player's own move to the next child: it
        // was there when the engine followed. The similar song was preloaded
        // as soon as it was appended, so the list never ended.
        QCOMPARE(playerIndices.mid(1, 3), (QList<std::optional<int>>{1, 2, 3}));
        // One address per song: nothing was started twice.
        for (const QString &id : {u"s0"_s, u"s1"_s, u"s2"_s, u"x0"_s})
            QCOMPARE(f.requestCount("GET", u"/songs/%1/stream"_s.arg(id)), 1);
        const auto similar = f.server.requestsTo("POST", DevServer::api(u"/playlist/next"_s));
        QVERIFY(!similar.isEmpty());
        QCOMPARE(similar.first().json().toObject().value(u"current_song_id"_s).toString(), u"s2"_s);
        QTRY_VERIFY(f.playLogs().size() >= 7);
        QCOMPARE(f.playLogs().mid(0, 7), (QStringList{u"play:s0"_s, u"complete:s0"_s, u"play:s1"_s, u"complete:s1"_s,
                                                       u"play:s2"_s, u"complete:s2"_s, u"play:x0"_s}));
    }
};

QTEST_GUILESS_MAIN(TestGstPlayback)

#include "tst_gst_playback.moc"
