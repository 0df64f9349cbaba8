/*
 * Tests the playback reporter by what reaches a loopback server: heartbeats, play logs, error
 * logs, and the queue in which refused error logs wait for a retry. A fixture wires a signed-in
 * API client, a token store and a virtual clock to one reporter. A test scripts the server's
 * answers first, then calls the reporter or advances the clock, and polls the requests the server
 * has recorded. A request that must not be sent cannot be waited for, so a probe through the same
 * client goes out before the final comparison.
 */
#include "auth_fixture.h"
#include "log_capture.h"
#include "memory_key_store.h"
#include "task_wait.h"
#include "virtual_clock.h"

#include "dev_server.h"
#include "providers/playback_reporter.h"
#include "services/api/api_client.h"
#include "services/auth/device_api.h"
#include "services/auth/token_manager.h"
#include "services/music/music_service.h"
#include "utils/async.h"
#include "utils/log.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString playLogsPath = DevServer::api(u"/play-logs"_s);
const QString heartbeatPath = DevServer::api(u"/devices/heartbeat"_s);
// Both the id that registerDevice() stores by default and the one heartbeats() expects, so a
// heartbeat carrying another id shows up in the comparison.
const QString deviceId = u"device-7f3a"_s;

// A Sunday, a minute before midnight, in local time: the next minute is a
// Monday, hour 0.
const QDateTime sundayNight(QDate(2026, 3, 15), QTime(23, 59));

// Turns a task with a response into one without a result. The task is taken by value, so the
// coroutine itself keeps it alive until the answer is in.
QCoro::Task<> discard(QCoro::Task<ApiResponse> task)
{
    co_await std::move(task);
}

// A signed-in reporter against the loopback server, its timers in virtual time.
struct Fixture : StartedServer {
    // The order of these members matters: each is built from ones above it, and destruction runs
    // backwards. The reporter, declared last, goes before the services, tokens and clock it was
    // given.
    MemoryKeyStore keys;
    TokenManager tokens{keys};
    ApiClient api{tokens, server.baseUrl()};
    MusicService music{api};
    DeviceApi deviceApi{api};
    VirtualClock clock{sundayNight};
    QString accessToken;
    // Held by pointer so that a test can destroy the reporter in mid-request, or put one with
    // another token store in its place.
    std::unique_ptr<PlaybackReporter> reporter;

    Fixture()
    {
        // The answer for settle(): an address the reporter has no use for, so probes do not mix
        // with the heartbeats and play logs that the tests count.
        server.route("GET", DevServer::api(u"/probe"_s),
                     [](const DevRequest &) { return DevAnswer::data(QJsonObject()); });
        // The demo server issues the pair itself. The access token is also kept aside for the
        // check that it does not turn up in the log.
        const auto [access, refresh] = server.demo().issueTokens(u"user-1"_s);
        accessToken = access;
        wait(tokens.saveTokens(access, refresh));
        reporter = std::make_unique<PlaybackReporter>(music, deviceApi, tokens, clock, Timings{});
    }

    // Waits until the id is stored, so a heartbeat started right after it has one to send. Tests
    // that skip this call run without a device id.
    void registerDevice(const QString &id = deviceId) { wait(tokens.saveDeviceId(id)); }

    // One full round trip through the same client: whatever the reporter sent
    // before has reached the server by then, so a missing request is missing.
    void settle() { wait(discard(api.get(u"/probe"_s))); }

    // The playing flags of the heartbeats in arrival order: "TTF".
    QString heartbeats() const
    {
        QString flags;
        // Refused heartbeats count too: the server records the request whatever it answers.
        for (const DevRequest &request : server.requestsTo("PUT", heartbeatPath)) {
            const QJsonObject body = request.json().toObject();
            // The device id is checked before the flag, so a heartbeat for the wrong device gives
            // '?' whether it says playing or not. A missing is_playing reads as false and gives
            // 'F'.
            flags += body.value(u"device_id"_s).toString() != deviceId ? u'?'
                     : body.value(u"is_playing"_s).toBool()            ? u'T'
                                                                        : u'F';
        }
        return flags;
    }

    QList<QJsonObject> playLogs() const
    {
        QList<QJsonObject> bodies;
        for (const DevRequest &request : server.requestsTo("POST", playLogsPath))
            bodies << request.json().toObject();
        return bodies;
    }

    // The error messages of the posted logs, in arrival order.
    QStringList postedMessages() const
    {
        QStringList messages;
        for (const QJsonObject &body : playLogs())
            messages << body.value(u"play_context"_s).toObject().value(u"error_message"_s).toString();
        return messages;
    }

    // What the reporter still holds for a later flush, in queue order, as opposed to
    // postedMessages(), which lists what the server has received.
    QStringList queuedMessages() const
    {
        QStringList messages;
        for (const PlayLogRequest &request : reporter->errorLogQueue())
            messages << request.playContext.value(u"error_message"_s).toString();
        return messages;
    }

    // Scripts one refusal per post, to be used up in order. Later posts get the route's usual
    // answer again, so the count must match the posts meant to fail.
    void failNextPosts(int count)
    {
        for (int i = 0; i < count; ++i)
            server.enqueue("POST", playLogsPath, DevAnswer::error(500, u"INTERNAL_SERVER_ERROR"_s));
    }

    // Sends an error log that the server refuses and waits until the
    // reporter has queued it (or dropped it, when the queue is full).
    void sendFailingErrorLog(const QString &message)
    {
        failNextPosts(1);
        // The spy has to exist before the send, since it records just the signals emitted after
        // its creation.
        QSignalSpy answered(&server, &DevServer::answered);
        reporter->sendErrorLog(u"audio_error"_s, message, 0, u"demo-song-1"_s, 0);
        QVERIFY(answered.wait());
        // Makes sure that the answer waited for was the play log's and not that of some other
        // request.
        QCOMPARE(answered.first().first().value<DevRequest>().path, playLogsPath);
        // The signal tells that the server has answered, not that the reporter has handled it. The
        // probe's round trip gives the refusal time to reach the queue.
        settle();
    }
};

// The end is exclusive: numbered("x", 0, 3) gives x0, x1, x2, and equal bounds give an empty list.
QStringList numbered(const QString &prefix, int from, int to)
{
    QStringList texts;
    for (int i = from; i < to; ++i)
        texts << prefix + QString::number(i);
    return texts;
}

} // namespace

// Each test builds its own Fixture, so server, tokens, clock and queue start fresh and no test
// depends on the order of the others.
class TestPlaybackReporter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each step is "start", "stop", "cancel" or "+<seconds>" of virtual time;
    // after each, the server has received exactly the heartbeats listed.
    void heartbeatSchedule_data()
    {
        QTest::addColumn<QString>("storedDeviceId"); // null: none stored
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("heartbeats");
        QTest::addColumn<bool>("running");

        // The first T comes at second 0. At 29 nothing is due, at 30 the first tick makes TT, and
        // at 60 the second makes TTT.
        QTest::newRow("start: one at once, then one per 30 s")
            << deviceId << QStringList{u"start"_s, u"+29"_s, u"+1"_s, u"+30"_s}
            << QStringList{u"T"_s, u"T"_s, u"TT"_s, u"TTT"_s} << true;
        QTest::newRow("stop without a timer still says false")
            << deviceId << QStringList{u"stop"_s, u"+60"_s} << QStringList{u"F"_s, u"F"_s} << false;
        QTest::newRow("stop ends the ticks")
            << deviceId << QStringList{u"start"_s, u"+30"_s, u"stop"_s, u"+90"_s}
            << QStringList{u"T"_s, u"TT"_s, u"TTF"_s, u"TTF"_s} << false;
        QTest::newRow("cancel sends nothing")
            << deviceId << QStringList{u"start"_s, u"+30"_s, u"cancel"_s, u"+90"_s}
            << QStringList{u"T"_s, u"TT"_s, u"TT"_s, u"TT"_s} << false;
        // The second start comes at second 20 and sends at once. At 30 the first timer would have
        // ticked, yet the list stays TT; the new timer ticks at 50, 30 seconds after the restart.
        QTest::newRow("a restart drops the earlier timer")
            << deviceId << QStringList{u"start"_s, u"+20"_s, u"start"_s, u"+10"_s, u"+20"_s}
            << QStringList{u"T"_s, u"T"_s, u"TT"_s, u"TT"_s, u"TTT"_s} << true;
        // The last step is a start, so the timer is expected to run at the end even though no
        // heartbeat has gone out.
        QTest::newRow("no device id: the timer runs, nothing is sent")
            << QString() << QStringList{u"start"_s, u"+90"_s, u"stop"_s, u"start"_s}
            << QStringList{QString(), QString(), QString(), QString()} << true;
    }

    void heartbeatSchedule()
    {
        QFETCH(QString, storedDeviceId);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, heartbeats);
        Fixture f;
        if (!storedDeviceId.isNull())
            f.registerDevice(storedDeviceId);
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const QString &step = steps.at(i);
            if (step == u"start")
                f.reporter->startServerHeartbeat();
            else if (step == u"stop")
                f.reporter->stopServerHeartbeat();
            else if (step == u"cancel")
                f.reporter->cancelServerHeartbeat();
            else
                f.clock.advance(std::chrono::seconds(step.mid(1).toInt()));
            // The polling comparison passes as soon as the expected heartbeats are there, which
            // would miss a surplus one still on its way. Hence the probe and a second comparison
            // that does not wait.
            QTRY_COMPARE(f.heartbeats(), heartbeats.at(i));
            f.settle();
            QVERIFY2(f.heartbeats() == heartbeats.at(i), qPrintable(u"after step %1: "_s.arg(i) + f.heartbeats()));
        }
        QTEST(f.reporter->isServerHeartbeatRunning(), "running");
        // Counts the timers on the clock itself, so a timer left over from an earlier start would
        // show even if the reporter says that it is running or stopped correctly.
        QCOMPARE(f.clock.activeTimers(), f.reporter->isServerHeartbeatRunning() ? 1 : 0);
    }

    // A refused heartbeat is logged (without the device id or the token)
    // and the ticks go on.
    void failedHeartbeatIsOnlyLogged()
    {
        Fixture f;
        f.registerDevice();
        LogCapture log;
        // One refusal only: the heartbeat of the next tick gets the route's usual answer.
        f.server.enqueue("PUT", heartbeatPath, DevAnswer::error(500, u"INTERNAL_SERVER_ERROR"_s));
        f.reporter->startServerHeartbeat();
        QTRY_VERIFY(log.contains(u"[PlaybackNotifier] 서버 heartbeat 실패 (무시): "_s));
        QVERIFY(f.reporter->isServerHeartbeatRunning());
        f.clock.advance(30s);
        QTRY_COMPARE(f.heartbeats(), u"TT"_s);
        const QString all = log.lines.join(u'\n');
        QVERIFY(!all.contains(deviceId));
        QVERIFY(!all.contains(f.accessToken));
    }

    // The context is taken from the clock at each send.
    void playLogBody()
    {
        Fixture f;
        f.reporter->sendPlayLog(u"complete"_s, 187, u"demo-song-3"_s);
        // Waits for the first log before the clock moves, which also fixes the order in which the
        // two logs arrive.
        QTRY_COMPARE(f.playLogs().size(), 1);
        // From 23:59 on Sunday to 0:00 on Monday, so both the hour and the weekday must change in
        // the second log.
        f.clock.advance(60s);
        f.reporter->sendPlayLog(u"play"_s, 0, u"demo-song-4"_s);
        QTRY_COMPARE(f.playLogs().size(), 2);
        // Compares the whole body, so an unexpected extra field fails the test as well as a wrong
        // or absent one.
        QCOMPARE(f.playLogs().at(0),
                 (QJsonObject{{u"song_id"_s, u"demo-song-3"_s},
                              {u"play_action"_s, u"complete"_s},
                              {u"played_sec"_s, 187},
                              {u"play_context"_s, QJsonObject{{u"hour"_s, 23}, {u"day_of_week"_s, u"sun"_s}}}}));
        QCOMPARE(f.playLogs().at(1),
                 (QJsonObject{{u"song_id"_s, u"demo-song-4"_s},
                              {u"play_action"_s, u"play"_s},
                              {u"played_sec"_s, 0},
                              {u"play_context"_s, QJsonObject{{u"hour"_s, 0}, {u"day_of_week"_s, u"mon"_s}}}}));
    }

    void errorLogBody_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("retryCount");
        QTest::addColumn<QString>("songId");
        QTest::addColumn<int>("playedSeconds");
        QTest::addColumn<QString>("sentMessage");

        // The cut falls exactly where the filler changes, so one character too many would show.
        // Each of these characters takes three bytes in UTF-8, so a limit counted in bytes would
        // fail here too.
        QTest::newRow("250 characters: the first 200 are sent")
            << u"stream_load"_s << u"가"_s.repeated(200) + u"나"_s.repeated(50) << 3 << u"demo-song-2"_s << 12
            << u"가"_s.repeated(200);
        // Without a song the song_id field is still expected in the body, not left out.
        QTest::newRow("short message, no song")
            << u"playlist_load"_s << u"네트워크 연결 실패"_s << 0 << QString() << 0 << u"네트워크 연결 실패"_s;
    }

    void errorLogBody()
    {
        QFETCH(QString, type);
        QFETCH(QString, message);
        QFETCH(int, retryCount);
        QFETCH(QString, songId);
        QFETCH(int, playedSeconds);
        QFETCH(QString, sentMessage);
        Fixture f;
        f.reporter->sendErrorLog(type, message, retryCount, songId, playedSeconds);
        QTRY_COMPARE(f.playLogs().size(), 1);
        const QJsonObject context{{u"hour"_s, 23},
                                  {u"day_of_week"_s, u"sun"_s},
                                  {u"error_type"_s, type},
                                  {u"error_message"_s, sentMessage},
                                  {u"retry_count"_s, retryCount}};
        QCOMPARE(f.playLogs().first(), (QJsonObject{{u"song_id"_s, songId},
                                                    {u"play_action"_s, u"error"_s},
                                                    {u"played_sec"_s, playedSeconds},
                                                    {u"play_context"_s, context}}));
        // An accepted error log must not end up in the queue; the probe gives the reporter time to
        // handle the answer before the queue is read.
        f.settle();
        QVERIFY(f.reporter->errorLogQueue().isEmpty());
    }

    // 60 refused error logs leave the first 50 waiting; the next one the
    // server takes brings them along, oldest first, one at a time.
    void refusedErrorLogsWaitForTheNextSuccess()
    {
        Fixture f;
        // Each call waits for its refusal before the next one starts, so the queue fills in a
        // known order: e0 to e49 are kept, e50 to e59 find it full and are dropped.
        for (int i = 0; i < 60; ++i)
            f.sendFailingErrorLog(u"e%1"_s.arg(i));
        QCOMPARE(f.queuedMessages(), numbered(u"e"_s, 0, PlaybackReporter::maxQueuedErrorLogs));

        // Forgets the 60 refused posts, so that the list compared below begins with e60.
        f.server.clearRequests();
        f.reporter->sendErrorLog(u"audio_error"_s, u"e60"_s, 0, u"demo-song-1"_s, 0);
        // 51 posts: e60 leads because its success is what starts the flush, and the 50 waiting
        // entries follow.
        const QStringList expected = QStringList{u"e60"_s} + numbered(u"e"_s, 0, 50);
        QTRY_COMPARE(f.postedMessages().size(), expected.size());
        f.settle();
        QCOMPARE(f.postedMessages(), expected);
        QVERIFY(f.reporter->errorLogQueue().isEmpty());
    }

    // A flushed entry gets one more attempt only.
    void entryFailingAgainIsDropped()
    {
        Fixture f;
        f.sendFailingErrorLog(u"a"_s);
        f.sendFailingErrorLog(u"b"_s);
        QCOMPARE(f.queuedMessages(), (QStringList{u"a"_s, u"b"_s}));
        // "c" goes through; its flush finds "a" refused again and "b" taken.
        f.server.enqueue("POST", playLogsPath, DevAnswer::data(QJsonObject{{u"log_id"_s, u"log-c"_s}}, 201));
        // Comes after the success scripted for "c", so it meets the first post of the flush, "a".
        // Nothing is scripted for "b", which gets the usual answer.
        f.failNextPosts(1);
        f.reporter->sendErrorLog(u"audio_error"_s, u"c"_s, 0, QString(), 0);
        // Five posts so far: a and b refused at first, then c, then a and b once more from the
        // flush.
        QTRY_COMPARE(f.postedMessages().size(), 5);
        f.settle();
        QVERIFY(f.reporter->errorLogQueue().isEmpty());

        // The success of "d" would flush whatever was left. Had "a" been put back in the queue, a
        // seventh post would follow.
        f.reporter->sendErrorLog(u"audio_error"_s, u"d"_s, 0, QString(), 0);
        QTRY_COMPARE(f.postedMessages().size(), 6);
        f.settle();
        QCOMPARE(f.postedMessages(), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"a"_s, u"b"_s, u"d"_s}));
    }

    // The flush waits for each post; a second flush meanwhile sends nothing
    // twice, and a log refused meanwhile waits for the next flush.
    void flushWaitsForEachPostAndOverlapsSafely()
    {
        Fixture f;
        for (const QString &message : numbered(u"x"_s, 0, 3))
            f.sendFailingErrorLog(message);

        // Catches the post of x0, the first of the flush, and leaves it unanswered until
        // release().
        DevHold *held = f.server.holdNext("POST", playLogsPath);
        // QCoro tasks start running when called, so the flush is under way before anyone awaits
        // it. The task is kept to be awaited once the held post is answered.
        QCoro::Task<> first = f.reporter->flushErrorLogQueue();
        QTRY_VERIFY(held->hasArrived());
        // This flush must finish while x0 is still held; if it waited for the first one, the test
        // would hang here.
        wait(f.reporter->flushErrorLogQueue());
        f.sendFailingErrorLog(u"y"_s);
        QCOMPARE(f.postedMessages(), (QStringList{u"x0"_s, u"x1"_s, u"x2"_s, u"x0"_s, u"y"_s}));
        // x1 and x2 are not in the queue although they have not been sent again: the running flush
        // has already taken them out, which is why an overlapping flush cannot send them twice.
        QCOMPARE(f.queuedMessages(), QStringList{u"y"_s});

        held->release(DevAnswer::data(QJsonObject{{u"log_id"_s, u"log-x0"_s}}, 201));
        wait(std::move(first));
        // The answer to x0 lets x1 and x2 follow. y is not sent along, although these posts
        // succeed: it joined the queue after the flush had taken its entries.
        QCOMPARE(f.postedMessages(),
                 (QStringList{u"x0"_s, u"x1"_s, u"x2"_s, u"x0"_s, u"y"_s, u"x1"_s, u"x2"_s}));
        QCOMPARE(f.queuedMessages(), QStringList{u"y"_s});
    }

    // The reporter goes while a post is held; the answer then finds nothing
    // to write to (ASan would catch a touch of the freed reporter).
    void destroyedWhilePostIsHeld_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("error log that succeeds, then would flush") << u"error log"_s;
        QTest::newRow("error log that fails, then would queue") << u"failing error log"_s;
        QTest::newRow("flush in the middle") << u"flush"_s;
        QTest::newRow("heartbeat") << u"heartbeat"_s;
    }

    void destroyedWhilePostIsHeld()
    {
        QFETCH(QString, kind);
        Fixture f;
        f.registerDevice();
        DevAnswer answer = DevAnswer::data(QJsonObject{{u"log_id"_s, u"log-1"_s}}, 201);
        DevHold *held = nullptr;
        if (kind == u"heartbeat") {
            held = f.server.holdNext("PUT", heartbeatPath);
            f.reporter->startServerHeartbeat();
        } else if (kind == u"flush") {
            // Two entries, so that q1 is still unsent when q0 is answered: a flush that went on
            // after the reporter is gone would post it.
            f.sendFailingErrorLog(u"q0"_s);
            f.sendFailingErrorLog(u"q1"_s);
            held = f.server.holdNext("POST", playLogsPath);
            // Runs the flush without the test holding its task, so the reporter can be destroyed
            // while it is suspended.
            fireAndLog(lcPlayback, f.reporter->flushErrorLogQueue(), u"flush: "_s);
            answer = DevAnswer::error(500, u"INTERNAL_SERVER_ERROR"_s);
        } else {
            f.sendFailingErrorLog(u"q0"_s); // something for a flush to find
            held = f.server.holdNext("POST", playLogsPath);
            f.reporter->sendErrorLog(u"audio_error"_s, u"held"_s, 0, u"demo-song-1"_s, 0);
            if (kind == u"failing error log")
                answer = DevAnswer::error(500, u"INTERNAL_SERVER_ERROR"_s);
        }
        QTRY_VERIFY(held->hasArrived());
        // Taken after the held request has arrived, so that one is already counted.
        const qsizetype requests = f.server.requests().size();
        // Must come before the release: the answer has to find the reporter already gone.
        f.reporter.reset();
        held->release(answer);
        f.settle();
        // Long enough for two heartbeat ticks, had the timer outlived the reporter.
        f.clock.advance(60s);
        f.settle();
        // Only the probes came after: no flush or tick of the gone reporter.
        QCOMPARE(f.server.requests().size(), requests + 2);
    }

    // The reporter goes while the device id is still being read from the
    // keychain: the heartbeat is not sent.
    void destroyedWhileDeviceIdIsRead()
    {
        Fixture f;
        f.registerDevice();
        TokenManager cold(f.keys); // nothing cached: its first read waits for the keychain
        f.keys.delaysMs = {0};
        // This reporter refers to the local token store, which is destroyed before the fixture.
        // The reset below therefore also keeps it from outliving that store.
        f.reporter = std::make_unique<PlaybackReporter>(f.music, f.deviceApi, cold, f.clock, Timings{});
        f.reporter->startServerHeartbeat();
        // No event loop runs between the start and this reset, so the device id cannot have been
        // delivered yet.
        f.reporter.reset();
        // Shows that the heartbeat did get as far as the keychain; otherwise the empty list below
        // would prove nothing.
        QTRY_VERIFY(f.keys.calls.contains(u"read "_s + QLatin1String(TokenManager::blobKey)));
        f.settle();
        QCOMPARE(f.heartbeats(), QString());
    }
};

// Runs the tests under a QCoreApplication, without a GUI. The .moc file has to be included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPlaybackReporter)
#include "tst_playback_reporter.moc"
