#include "auth_fixture.h"
#include "container_fixture.h"
#include "log_capture.h"
#include "fake_platform.h"
#include "memory_preferences.h"
#include "playback_fixture.h"
#include "task_wait.h"
#include "virtual_clock.h"

#include "main/root_container.h"
#include "providers/auth_notifier.h"
#include "providers/playback_notifier.h"
#include "services/api/api_client.h"
#include "services/audio/lumo_audio_handler.h"
#include "utils/async.h"
#include "utils/log.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The engine and the sign-in: the root view builds the engine before anyone
// has signed in, and it must wait for a user before it asks the server for
// anything.

namespace {

// The application's container over an empty keychain, against the loopback
// server, on virtual time. Whatever the session's end would leave behind (the
// expiry message, the client's expiry latch) is recorded as it happens, and
// so is every request that reached the server without a token.
struct SignedOutStart : ServerContainer {
    QStringList sessionEnds;
    QStringList withoutToken;

    SignedOutStart()
    {
        AuthNotifier &auth = container->authProvider();
        QObject::connect(&auth, &AuthNotifier::stateChanged, container.get(),
                         [this](const AuthState &, const AuthState &current) {
                             if (current.sessionExpiredMessage)
                                 sessionEnds << *current.sessionExpiredMessage;
                             noteLatch();
                         });
        // The sign-in's own calls are the only ones that go without a token.
        QObject::connect(&server, &DevServer::requestReceived, container.get(), [this](const DevRequest &request) {
            noteLatch();
            if (!request.hasHeader("Authorization") && !request.path.startsWith(DevServer::api(u"/auth/"_s)))
                withoutToken << QString::fromLatin1(request.method) + u' ' + request.path;
        });
    }

    ~SignedOutStart()
    {
        container.reset();
        clock.advance(2h);
        VirtualClock::drain();
    }

    void noteLatch()
    {
        if (container->apiClientProvider().isSessionExpired())
            sessionEnds << u"latch"_s;
    }

    AuthNotifier &auth() { return container->authProvider(); }
    PlaybackNotifier &engine() { return container->playbackProvider(); }

    // The application starts again on this computer: a new container and
    // token store over the same keychain and preferences.
    void restart()
    {
        container.reset();
        restartedTokens = std::make_unique<TokenManager>(*platform.keyStore);
        RootServices services = rootServices.services();
        services.tokens = restartedTokens.get();
        container = std::make_unique<RootContainer>(platform.registry,
                                                    AppConfig{server.baseUrl(), server.rootUrl(), server.rootUrl()},
                                                    Timings{}, std::make_unique<LumoAudioHandler>(), services);
        container->setClock(clock);
    }

    // The token store of the run after a restart.
    std::unique_ptr<TokenManager> restartedTokens;

    int arrived(const QByteArray &method, const QString &path) const
    {
        return int(server.requestsTo(method, DevServer::api(path)).size());
    }

    void cacheQueue(const QList<Song> &songs)
    {
        QJsonArray list;
        for (const Song &song : songs)
            list.append(song.toJson());
        preferences->values.insert(QueueCache::playlistKey,
                                   QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
        preferences->values.insert(QueueCache::songIndexKey, qint64(0));
    }

    // The start-up's sign-in restore finds nothing, then the root view
    // builds the engine; a media key and the auto-play ask it to play.
    void startSignedOut()
    {
        wait(auth().checkAuthStatus());
        QVERIFY(!auth().isAuthenticated());
        engine();
        container->audioHandlerProvider().onPlay();
        wait(engine().startAutoPlay());
        clock.advance(2min);
    }

    int authorised(const QByteArray &method, const QString &path) const
    {
        int count = 0;
        for (const DevRequest &request : server.requestsTo(method, DevServer::api(path)))
            count += request.hasHeader("Authorization") ? 1 : 0;
        return count;
    }

    // Signs in and waits until the engine has what a start would give it:
    // the cached queue playing, or the server's queue loaded.
    bool signInAndLoad(bool cached)
    {
        wait(auth().deviceCodeLogin(u"1234"_s));
        if (!auth().isAuthenticated())
            return false;
        return QTest::qWaitFor([&] {
            return cached ? engine().isPlaying() : !engine().state().playlist.isEmpty();
        });
    }
};

} // namespace

class TestPlaybackSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signedOutStartWaitsForTheSignIn_data()
    {
        QTest::addColumn<bool>("cached");
        QTest::newRow("nothing cached") << false;
        QTest::newRow("a cached queue") << true;
    }

    // Nothing is loaded before the sign-in, so no request goes without a
    // token and no session that never existed ends; the sign-in then loads
    // what a start would have.
    void signedOutStartWaitsForTheSignIn()
    {
        QFETCH(bool, cached);
        SignedOutStart f;
        if (cached)
            f.cacheQueue({testSong(u"demo-song-1"_s), testSong(u"demo-song-2"_s)});
        f.startSignedOut();
        QVERIFY(f.engine().state().playlist.isEmpty());
        QVERIFY(!f.engine().isPlaying());
        QVERIFY(!f.platform.wakeLock->enabled);

        QVERIFY(f.signInAndLoad(cached));
        if (cached) {
            QCOMPARE(f.engine().state().playlist.size(), 2);
            QVERIFY(QTest::qWaitFor([&] { return f.authorised("GET", u"/songs/demo-song-1/stream"_s) == 1; }));
        } else {
            QCOMPARE(f.authorised("GET", u"/playlist"_s), 1);
        }
        QCOMPARE(f.server.requestsTo("GET", DevServer::api(u"/playlist"_s)).size(), cached ? 0 : 1);
        QCOMPARE(f.withoutToken, QStringList());
        QCOMPARE(f.sessionEnds, QStringList());
        QVERIFY(f.auth().sessionExpiredMessageText().isEmpty());
        QVERIFY(!f.container->apiClientProvider().isSessionExpired());
    }

    // A sign-out stops and empties the queue without a word to the server;
    // the next sign-in loads the server's queue as a first start does: the
    // queue cached by the session that ended went with it.
    void signOutAndInAgain()
    {
        SignedOutStart f;
        f.startSignedOut();
        QVERIFY(f.signInAndLoad(false));
        QVERIFY(f.preferences->values.contains(QueueCache::playlistKey));

        wait(f.auth().logout());
        QVERIFY(!f.auth().isAuthenticated());
        QVERIFY(QTest::qWaitFor([&] { return f.engine().state() == PlaybackState(); }));
        QVERIFY(!f.preferences->values.contains(QueueCache::playlistKey));
        f.container->audioHandlerProvider().onPlay();
        wait(f.engine().startAutoPlay());
        f.clock.advance(2min);
        QVERIFY(f.engine().state().playlist.isEmpty());

        QVERIFY(f.signInAndLoad(false));
        QCOMPARE(f.engine().state().playlist.size(), 8);
        QVERIFY(!f.engine().isPlaying());
        QCOMPARE(f.arrived("GET", u"/playlist"_s), 2);
        QCOMPARE(f.withoutToken, QStringList());
        QCOMPARE(f.sessionEnds, QStringList());
    }

    // The queue cached by one account is not the next account's: signed in
    // on this computer after a sign-out, nothing of it is restored, shown or
    // played.
    void theNextAccountNeverGetsTheLastOnesQueue()
    {
        SignedOutStart f;
        // Any song streams, from an address that names it.
        f.server.route("GET", DevServer::api(u"/songs/*/stream"_s), [&f](const DevRequest &request) {
            const QString id = request.path.section(u'/', -2, -2);
            return DevAnswer::data(QJsonObject{{u"stream_url"_s, f.server.rootUrl().toString() + u"/media/"_s + id},
                                               {u"expires_in"_s, 300}});
        });
        f.cacheQueue({testSong(u"first-account-song"_s), testSong(u"first-account-other"_s)});
        f.startSignedOut();
        QVERIFY(f.signInAndLoad(true));
        QCOMPARE(f.engine().state().currentSong()->id, u"first-account-song"_s);

        wait(f.auth().logout());
        QVERIFY(QTest::qWaitFor([&] { return f.engine().state() == PlaybackState(); }));
        f.platform.audioPlayer->calls.clear();
        f.server.clearRequests();
        LogCapture logs;
        wait(f.auth().deviceCodeLogin(u"2468"_s));
        QVERIFY(f.auth().isAuthenticated() && f.auth().isNewUser());
        QVERIFY(QTest::qWaitFor([&] { return f.arrived("GET", u"/playlist"_s) == 1; }));
        f.clock.advance(1min);

        QVERIFY(!logs.contains(u"로컬 캐시 복원"_s));
        for (const Song &song : f.engine().state().playlist)
            QVERIFY2(!song.id.startsWith(u"first-account"_s), qPrintable(song.id));
        QVERIFY(!f.engine().isPlaying());
        for (const DevRequest &request : f.server.requests())
            QVERIFY2(!request.path.contains(u"first-account"_s), qPrintable(request.path));
        for (const QString &call : std::as_const(f.platform.audioPlayer->calls))
            QVERIFY2(!call.contains(u"first-account"_s), qPrintable(call));
    }

    void refusedRestoreLeavesNothingForTheNextAccount_data()
    {
        QTest::addColumn<bool>("engineFirst"); // the root view shows before the restore ends
        QTest::newRow("restore, then the root view") << false;
        QTest::newRow("root view during the restore") << true;
    }

    // An account signs in while its store cannot be read (no store id is
    // kept), plays, and the app quits. At the next start the restore asks
    // for the store and its renewal is refused: that session ends without
    // the state ever having shown it signed in, and what it left (the cached
    // queue) goes all the same. The next account gets nothing of it.
    void refusedRestoreLeavesNothingForTheNextAccount()
    {
        QFETCH(bool, engineFirst);
        SignedOutStart f;
        f.server.route("GET", DevServer::api(u"/songs/*/stream"_s), [&f](const DevRequest &request) {
            const QString id = request.path.section(u'/', -2, -2);
            return DevAnswer::data(QJsonObject{{u"stream_url"_s, f.server.rootUrl().toString() + u"/media/"_s + id},
                                               {u"expires_in"_s, 300}});
        });
        const QString myStore = DevServer::api(u"/stores/me"_s);
        const DevServer::Handler storeRoute = f.server.routeOf("GET", myStore);
        f.server.route("GET", myStore, [](const DevRequest &) { return DevAnswer::error(500, u"INTERNAL"_s); });
        wait(f.auth().checkAuthStatus());
        f.engine();
        wait(f.auth().deviceCodeLogin(u"1234"_s));
        QVERIFY(f.auth().isAuthenticated() && !f.auth().isNewUser());
        wait(f.engine().replacePlaylistAndPlay(
            {testSong(u"first-account-song"_s), testSong(u"first-account-other"_s)}, u"이전 계정의 목록"_s));
        QVERIFY(QTest::qWaitFor([&] { return f.engine().isPlaying(); }));
        QVERIFY(f.preferences->values.contains(QueueCache::playlistKey));
        const QJsonObject kept = QJsonDocument::fromJson(
            f.platform.keyStore->items.value(QLatin1String(TokenManager::blobKey)).toUtf8()).object();
        QVERIFY(kept.contains(u"accessToken"_s) && !kept.contains(u"storeId"_s));

        // The app quits; at its next start the server no longer knows the
        // kept sign-in.
        wait(f.engine().stopAndRelease());
        f.server.route("GET", myStore, storeRoute);
        f.server.demo().expireAccessTokens();
        QVERIFY(f.server.demo().takeRefreshToken(kept.value(u"refreshToken"_s).toString()));
        f.restart();
        if (engineFirst)
            f.engine();
        for (const StartupRestore &restore : f.container->startupRestores())
            wait(restore.run());
        QVERIFY(!f.auth().isAuthenticated());
        QCOMPARE(f.auth().sessionExpiredMessageText(), u"세션이 만료되었습니다. 다시 로그인해주세요.");
        for (const QString &key : {QueueCache::playlistKey, QueueCache::songIndexKey, QueueCache::lumolistNameKey})
            QVERIFY2(!f.preferences->values.contains(key), qPrintable(key));

        // A new account signs in on this computer.
        f.engine();
        f.platform.audioPlayer->calls.clear();
        f.server.clearRequests();
        LogCapture logs;
        wait(f.auth().deviceCodeLogin(u"2468"_s));
        QVERIFY(f.auth().isAuthenticated() && f.auth().isNewUser());
        QVERIFY(QTest::qWaitFor([&] {
            return f.arrived("GET", u"/playlist"_s) == 1 || logs.contains(u"로컬 캐시 복원"_s);
        }));
        f.clock.advance(1min);

        QVERIFY(!logs.contains(u"로컬 캐시 복원"_s));
        QCOMPARE(f.arrived("GET", u"/playlist"_s), 1);
        for (const Song &song : f.engine().state().playlist)
            QVERIFY2(!song.id.startsWith(u"first-account"_s), qPrintable(song.id));
        QVERIFY(!f.engine().isPlaying());
        for (const DevRequest &request : f.server.requests())
            QVERIFY2(!request.path.contains(u"first-account"_s), qPrintable(request.path));
        for (const QString &call : std::as_const(f.platform.audioPlayer->calls))
            QVERIFY2(!call.contains(u"first-account"_s), qPrintable(call));
    }

    void logoutWhilePlayingSticks_data()
    {
        QTest::addColumn<QString>("answered"); // when the last reports are answered
        QTest::newRow("before the sign-out call") << u"before"_s;
        QTest::newRow("during the sign-out call") << u"during"_s;
        QTest::newRow("after the sign-out") << u"after"_s;
    }

    // The user logs out while the music plays and its heartbeats run. The
    // player's last reports (the stop play log, the last heartbeat) go out
    // before the sign-out call, which waits a little for their answers.
    // Answered later, and refused by then, they renew nothing: the keychain
    // stays empty and the next start shows the login screen.
    void logoutWhilePlayingSticks()
    {
        QFETCH(QString, answered);
        SignedOutStart f;
        wait(f.container->onboardingProvider().markWelcomeSeen());
        f.startSignedOut();
        QVERIFY(f.signInAndLoad(false));
        wait(f.engine().togglePlay());
        QVERIFY(QTest::qWaitFor([&] { return f.engine().isPlaying() && f.arrived("PUT", u"/devices/heartbeat"_s) == 1; }));
        // Were a renewal asked for, it would succeed and save a new pair.
        f.server.route("POST", DevServer::api(u"/auth/refresh"_s), [](const DevRequest &) {
            return DevAnswer::data(QJsonObject{{u"access_token"_s, u"renewed"_s}, {u"refresh_token"_s, u"renewed"_s}});
        });
        DevHold *lastHeartbeat = f.server.holdNext("PUT", DevServer::api(u"/devices/heartbeat"_s));
        DevHold *stopLog = f.server.holdNext("POST", DevServer::api(u"/play-logs"_s));
        DevHold *signOut = f.server.holdNext("POST", DevServer::api(u"/auth/logout"_s));
        LogCapture logs;
        const auto refuseReports = [&] {
            lastHeartbeat->release(DevAnswer::error(401, u"TOKEN_EXPIRED"_s));
            stopLog->release(DevAnswer::error(401, u"TOKEN_EXPIRED"_s));
            return QTest::qWaitFor([&] {
                return logs.contains(u"서버 heartbeat 실패"_s) && logs.contains(u"재생 로그 전송 실패"_s);
            });
        };

        // As the menu does it: the stop, not waited for, then the logout.
        fireAndLog(lcPlayback, f.engine().stopPlayback(), u"정지 실패: "_s);
        QCoro::Task<> leaving = f.auth().logout();
        QVERIFY(QTest::qWaitFor([&] { return lastHeartbeat->hasArrived() && stopLog->hasArrived(); }));
        QCOMPARE(lastHeartbeat->request().json().toObject().value(u"is_playing"_s), QJsonValue(false));
        QCOMPARE(f.arrived("POST", u"/auth/logout"_s), 0);
        if (answered == u"before") {
            lastHeartbeat->release(DevAnswer::data(QJsonObject{}));
            stopLog->release(DevAnswer::data(QJsonObject{{u"log_id"_s, u"l1"_s}}));
        } else {
            f.clock.advance(Timings{}.signOutReportsWait);
        }
        QVERIFY(QTest::qWaitFor([&] { return signOut->hasArrived(); }));
        if (answered == u"during")
            QVERIFY(refuseReports());
        signOut->release(DevAnswer::data(QJsonObject{}));
        wait(std::move(leaving));
        QVERIFY(!f.auth().isAuthenticated());
        if (answered == u"after")
            QVERIFY(refuseReports());

        QCOMPARE(f.arrived("POST", u"/auth/refresh"_s), 0);
        QVERIFY(!f.platform.keyStore->items.contains(TokenManager::blobKey));
        QCOMPARE(f.sessionEnds, QStringList());
        f.restart();
        for (const StartupRestore &restore : f.container->startupRestores())
            wait(restore.run());
        QVERIFY(!f.container->authProvider().isAuthenticated());
        QCOMPARE(f.container->routerProvider().location(), u"/login"_s);
    }
};

QTEST_GUILESS_MAIN(TestPlaybackSession)
#include "tst_playback_session.moc"
