#include "auth_fixture.h"
#include "container_fixture.h"
#include "fake_platform.h"
#include "memory_preferences.h"
#include "playback_fixture.h"
#include "task_wait.h"
#include "virtual_clock.h"

#include "providers/app_container.h"
#include "providers/auth_notifier.h"
#include "providers/playback_notifier.h"
#include "services/api/api_client.h"
#include "services/audio/lumo_audio_handler.h"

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
    // the next sign-in restores the queue as a start does.
    void signOutAndInAgain()
    {
        SignedOutStart f;
        f.startSignedOut();
        QVERIFY(f.signInAndLoad(false));

        wait(f.auth().logout());
        QVERIFY(!f.auth().isAuthenticated());
        QVERIFY(QTest::qWaitFor([&] { return f.engine().state() == PlaybackState(); }));
        f.container->audioHandlerProvider().onPlay();
        wait(f.engine().startAutoPlay());
        f.clock.advance(2min);
        QVERIFY(f.engine().state().playlist.isEmpty());

        // The first sign-in cached the server's queue: it plays at once.
        QVERIFY(f.signInAndLoad(true));
        QCOMPARE(f.engine().state().playlist.size(), 8);
        QCOMPARE(f.withoutToken, QStringList());
        QCOMPARE(f.sessionEnds, QStringList());
    }
};

QTEST_GUILESS_MAIN(TestPlaybackSession)
#include "tst_playback_session.moc"
