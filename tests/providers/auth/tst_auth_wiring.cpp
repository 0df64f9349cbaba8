/*
 * Checks that what happens to the session in one part of the application's container reaches the
 * others. A renewal the server refuses, a forced logout from the push service, a logout or a
 * deletion all end in AuthNotifier, and from there the player stops and the account's data, saved
 * queue and open overlays go. The tests sign in through the container or store tokens for it,
 * fetch the providers they watch before the session ends, and then look at those same objects.
 * Effects that nobody awaits are polled with QTRY_VERIFY.
 */
#include "container_fixture.h"
#include "task_wait.h"

#include "providers/album_notifier.h"
#include "providers/auth_notifier.h"
#include "providers/notification_notifier.h"
#include "providers/onboarding_notifier.h"
#include "providers/playback/queue_cache.h"
#include "providers/store_notifier.h"
#include "providers/subscription_notifier.h"
#include "services/auth/device_api.h"
#include "services/push/push_service.h"
#include "overlay/overlay_controller.h"
#include "overlay/overlay_request.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The application's container against the loopback server.
struct ContainerFixture : ServerContainer {
    // The container's own client, so a 401 met by a test's request takes the same way through
    // renewal and expiry as one met by the application.
    ApiClient &api() { return container->apiClientProvider(); }
    // Counts over the whole test, including what a sign-in or a restore sent before.
    int requests(const QByteArray &method, const QString &path) const
    {
        return int(server.requestsTo(method, DevServer::api(path)).size());
    }
};

} // namespace

class TestAuthWiring : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unfixable401EndsTheSession()
    {
        ContainerFixture f;
        wait(f.auth().deviceCodeLogin("1234"));
        f.container->playbackProvider(); // the main layout builds it once signed in
        QVERIFY(f.auth().isAuthenticated());
        // Both answers are needed: the 401 alone would be mended by a renewal and a second try, as
        // the end of forcedLogoutLatchesTheSession shows. With the renewal refused too, the
        // session is over.
        f.server.enqueue("GET", DevServer::api("/stores/me"), DevAnswer::error(401, "TOKEN_EXPIRED"));
        f.server.enqueue("POST", DevServer::api("/auth/refresh"), DevAnswer::error(401, "TOKEN_INVALID"));

        // The caller still gets its exception; ending the session does not replace it. By the time
        // it arrives, the state and the keychain are already cleared, so the next checks need no
        // polling.
        QVERIFY_THROWS_EXCEPTION(ApiException, wait(f.api().get("/stores/me")));

        QVERIFY(!f.auth().isAuthenticated());
        QCOMPARE(f.auth().sessionExpiredMessageText(), u"세션이 만료되었습니다. 다시 로그인해주세요.");
        QVERIFY(!f.platform.keyStore->items.contains(TokenManager::blobKey));
        // The player is stopped as a consequence of the state change and not as part of the
        // request, so this may take some more turns of the event loop.
        QTRY_VERIFY(f.platform.audioPlayer->calls.contains(u"stop"_s));
    }

    void forcedLogoutLatchesTheSession_data()
    {
        QTest::addColumn<QVariantMap>("data");
        QTest::addColumn<QString>("message");
        // A message in the push data is shown as it came. Without one, even when the data has
        // other keys, a fixed text tells the user that another device signed in.
        QTest::newRow("with message") << QVariantMap{{"message", "관리자가 로그아웃했습니다"}} << "관리자가 로그아웃했습니다";
        QTest::newRow("without") << QVariantMap{{"type", "force_logout"}} << "다른 기기에서 로그인되어 세션이 종료되었습니다";
    }

    void forcedLogoutLatchesTheSession()
    {
        QFETCH(QVariantMap, data);
        QFETCH(QString, message);
        ContainerFixture f;
        wait(f.auth().deviceCodeLogin("1234"));
        f.container->playbackProvider(); // the main layout builds it once signed in

        // Enters where a push would arrive. The call is not awaited, so the sign-out is polled
        // for.
        f.container->pushServiceProvider().onForceLogout(data);
        QTRY_VERIFY(!f.auth().isAuthenticated());
        QCOMPARE(f.auth().forceLogoutMessageText(), message);
        QTRY_VERIFY(f.platform.audioPlayer->calls.contains(u"stop"_s));

        // The stopping player's last heartbeat, sent without tokens now.
        QVERIFY_THROWS_EXCEPTION(ApiException,
                                 wait(f.container->deviceApiProvider().sendHeartbeat("device-1", false)));
        // The heartbeat failed without a renewal being tried, since the forced logout has latched
        // the session as ended. An attempt would have failed too and could have put the expiry
        // text over the forced logout's message.
        QCOMPARE(f.requests("POST", "/auth/refresh"), 0);
        QCOMPARE(f.auth().forceLogoutMessageText(), message);
        QVERIFY(f.auth().sessionExpiredMessageText().isEmpty());

        // The next sign-in lifts the latch: a 401 is renewed again.
        wait(f.auth().deviceCodeLogin("1234"));
        QVERIFY(!f.api().isSessionExpired());
        // One 401 and no answer queued for the refresh, so the server renews the tokens and the
        // repeated request succeeds. The single refresh counted below is the first of the whole
        // test.
        f.server.enqueue("GET", DevServer::api("/stores/me"), DevAnswer::error(401, "TOKEN_EXPIRED"));
        wait(f.api().get("/stores/me"));
        QCOMPARE(f.requests("POST", "/auth/refresh"), 1);
    }

    // Requests under way when the user signs out (the stopping player's
    // heartbeat and play log) meet the server's sign-out with 401s, during
    // the sign-out or after it. Those are no session expiry: the login
    // screen must never say so. A refused deletion keeps the sign-in, and an
    // expiry found meanwhile is reported then.
    void signingOutIsNotASessionExpiry_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        // Whether the expiry text appears at some point of the run. A refused deletion leaves the
        // user signed in with a session that has turned out dead, so in that row it has to be
        // told.
        QTest::addColumn<bool>("expiryShown");
        QTest::newRow("logout") << "POST"_ba << u"/auth/logout"_s << 200 << false;
        QTest::newRow("deletion") << "DELETE"_ba << u"/auth/account"_s << 200 << false;
        QTest::newRow("refused deletion") << "DELETE"_ba << u"/auth/account"_s << 500 << true;
    }

    void signingOutIsNotASessionExpiry()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(bool, expiryShown);
        ContainerFixture f;
        wait(f.auth().deviceCodeLogin("1234"));
        f.container->playbackProvider();
        bool expiryEverShown = false;
        // Keeps a record of the text having been set at all. The final state alone would miss an
        // expiry that was shown for a moment and then cleared by the rest of the sign-out.
        QObject::connect(&f.auth(), &AuthNotifier::stateChanged, &f.auth(),
                         [&](const AuthState &, const AuthState &current) {
                             expiryEverShown |= current.sessionExpiredMessage.has_value();
                         });
        // The hold has to be in place before the request goes out. The coroutine starts when it is
        // called, so the request travels while the test goes on, and its answer waits for
        // release().
        DevHold *answeredDuring = f.server.holdNext("GET", DevServer::api("/stores/me"));
        QCoro::Task<ApiResponse> during = f.api().get("/stores/me");
        DevHold *answeredAfter = f.server.holdNext("GET", DevServer::api("/subscription"));
        QCoro::Task<ApiResponse> after = f.api().get("/subscription");
        // Both requests must have reached the server before the sign-out starts, or they would not
        // be the ones caught under way with the old tokens.
        QTRY_VERIFY(answeredDuring->hasArrived() && answeredAfter->hasArrived());
        DevHold *signOut = f.server.holdNext(method, DevServer::api(path));
        QCoro::Task<> leaving = method == "POST" ? f.auth().logout() : f.auth().deleteAccount();
        // The sign-out now hangs in its own server call. What is released before that call is
        // answered falls in the middle of the sign-out.
        QTRY_VERIFY(signOut->hasArrived());

        // While the sign-out runs: the renewal fails too.
        f.server.enqueue("POST", DevServer::api("/auth/refresh"), DevAnswer::error(401, "TOKEN_INVALID"));
        answeredDuring->release(DevAnswer::error(401, "TOKEN_EXPIRED"));
        // Waits here, so the 401 and the refused renewal are fully dealt with before the sign-out
        // may go on. A task can be moved but not copied, hence the std::move.
        QVERIFY_THROWS_EXCEPTION(ApiException, wait(std::move(during)));
        // With 200 the sign-out completes; with 500 the deletion is refused, and the expiry found
        // during it comes to light.
        signOut->release(status == 200 ? DevAnswer::data(QJsonObject{}) : DevAnswer::error(status, "SERVER_ERROR"));
        wait(std::move(leaving));
        // After it: the tokens are gone, and so is any renewal.
        answeredAfter->release(DevAnswer::error(401, "TOKEN_EXPIRED"));
        QVERIFY_THROWS_EXCEPTION(ApiException, wait(std::move(after)));
        QVERIFY_THROWS_EXCEPTION(ApiException,
                                 wait(f.container->deviceApiProvider().sendHeartbeat("device-1", false)));

        // Holds for the refused deletion too: the account still exists, but its session ended with
        // the failed renewal.
        QVERIFY(!f.auth().isAuthenticated());
        QCOMPARE(expiryEverShown, expiryShown);
        QCOMPARE(f.auth().sessionExpiredMessageText().isEmpty(), !expiryShown);
    }

    // Every way out of a session empties what belonged to the account, so
    // the next account on this computer never sees or saves it.
    void signOutEmptiesTheAccountsState_data()
    {
        // The four ways a session ends. They start in different places, but the checks after them
        // are the same, so a new way out needs just a row and a branch here.
        QTest::addColumn<QString>("path");
        QTest::newRow("logout") << u"logout"_s;
        QTest::newRow("expiry") << u"expiry"_s;
        QTest::newRow("forced logout") << u"forced"_s;
        QTest::newRow("deletion") << u"deletion"_s;
    }

    void signOutEmptiesTheAccountsState()
    {
        QFETCH(QString, path);
        ContainerFixture f;
        wait(f.auth().deviceCodeLogin("1234"));
        // The providers are fetched and filled before the session ends. An object first built
        // afterwards would be empty anyway and prove nothing.
        StoreNotifier &store = f.container->storeProvider();
        OnboardingNotifier &onboarding = f.container->onboardingProvider();
        SubscriptionNotifier &subscription = f.container->subscriptionProvider();
        wait(store.fetchMyStore());
        QVERIFY(store.hasStore());
        wait(subscription.fetchCurrentSubscription());
        QVERIFY(subscription.state().subscription.planType == PlanType::monthly);
        onboarding.selectBusinessType(u"bar"_s, u"바/펍"_s);
        onboarding.saveStoreInfo(u"이전 가게"_s, u"서울"_s, std::nullopt, std::nullopt, true);
        onboarding.toggleMood(u"밝은"_s);
        AlbumNotifier &albums = f.container->albumProvider();
        // The property has to hand out the very object the accessor returns; with two instances,
        // the one bound elsewhere could keep the old account's albums.
        QCOMPARE(f.container->property("albumProvider").value<AlbumNotifier *>(), &albums);
        const std::optional<QString> album = wait(albums.createAlbum(u"이전 계정의 앨범"_s));
        QVERIFY(album);
        QVERIFY(wait(albums.addSong(*album, u"demo-song-1"_s)));
        // Working on an album also selects it, so the selection is one more thing that has to go.
        QVERIFY(albums.state().selectedAlbum.has_value());
        NotificationNotifier &notifications = f.container->notificationProvider();
        wait(notifications.fetchNotifications());
        wait(notifications.fetchUnreadCount());
        QVERIFY(!notifications.state().notifications.isEmpty());
        QVERIFY(notifications.state().unreadCount > 0);
        SupportNotifier &support = f.container->supportProvider();
        QCOMPARE(f.container->property("supportProvider").value<SupportNotifier *>(), &support);
        wait(support.fetchInquiries());
        wait(support.fetchNotices());
        // Opens one inquiry as well, so the support state holds more than its two lists when the
        // session ends.
        QVERIFY(wait(support.getInquiry(support.state().inquiries.first().inquiryId)));
        QVERIFY(!support.state().inquiries.isEmpty() && !support.state().notices.isEmpty());
        // What the account had open on the overlay, whoever opened it.
        OverlayController &overlay = f.container->overlayProvider();
        overlay.openDraggableSheet(u"qrc:/none.qml"_s, {}, {});
        overlay.openSheet(u"qrc:/none.qml"_s);
        overlay.openTvAlert(u"구독이 만료되었습니다"_s, QString(), QJSValue(), OverlayRequest::backDoesNothing);
        overlay.showSnackBar({.text = u"곡 제거됨"_s, .durationMs = 0});
        // Two sheets and the alert; the snack bar is not part of the count and is checked by
        // itself at the end.
        QCOMPARE(overlay.openCount(), 3);
        // The queue the account played, kept for the next start.
        for (const QString &key : {QueueCache::playlistKey, QueueCache::songIndexKey, QueueCache::lumolistNameKey})
            f.preferences->values.insert(key, key == QueueCache::songIndexKey ? PreferenceValue(qint64(0)) : PreferenceValue(u"[]"_s));

        // Logout and deletion are awaited to their end, and the expiry ends with the failing
        // request. The forced logout merely starts here, which is why the check after the branches
        // polls.
        if (path == u"logout") {
            wait(f.auth().logout());
        } else if (path == u"expiry") {
            f.server.enqueue("GET", DevServer::api("/stores/me"), DevAnswer::error(401, "TOKEN_EXPIRED"));
            f.server.enqueue("POST", DevServer::api("/auth/refresh"), DevAnswer::error(401, "TOKEN_INVALID"));
            QVERIFY_THROWS_EXCEPTION(ApiException, wait(f.api().get("/stores/me")));
        } else if (path == u"forced") {
            f.container->pushServiceProvider().onForceLogout({});
        } else {
            wait(f.auth().deleteAccount());
        }
        QTRY_VERIFY(!f.auth().isAuthenticated());

        // Compared with a default state as a whole, so a field added to the state later is covered
        // without a change here. The onboarding state is checked by the fields filled above.
        QCOMPARE(store.state(), StoreState{});
        QCOMPARE(onboarding.state().businessType, std::nullopt);
        QCOMPARE(onboarding.state().storeName, std::nullopt);
        QVERIFY(onboarding.state().selectedMoods.isEmpty());
        QVERIFY(!onboarding.state().isUnmanned);
        QVERIFY(subscription.state() == SubscriptionState{});
        QCOMPARE(albums.state(), AlbumState{});
        QVERIFY(notifications.state().notifications.isEmpty());
        QCOMPARE(notifications.state().unreadCount, 0);
        QVERIFY(notifications.state() == NotificationState{});
        QCOMPARE(support.state(), SupportState{});
        for (const QString &key : {QueueCache::playlistKey, QueueCache::songIndexKey, QueueCache::lumolistNameKey})
            QVERIFY2(!f.preferences->values.contains(key), qPrintable(key));
        QCOMPARE(overlay.openCount(), 0);
        QVERIFY(!overlay.hasSnackBar());

        // A save on the store screen now has no store to go to.
        QVERIFY(!wait(store.updateStore({{u"새 이름"_s, u"bar"_s, false, {}, {}, {}}, {}})));
        // The store id of the signed-in account was store-1234. Not even a refused request may go
        // there: the update gives up before sending, because the notifier no longer knows a store.
        QCOMPARE(f.requests("PUT", "/stores/store-1234"), 0);
    }

    void startupRestoresTheSignIn()
    {
        ContainerFixture f;
        const auto [access, refresh] = f.server.demo().issueTokens(u"user-1234"_s);
        // Written to the keychain before the restore runs, as an earlier run of the application
        // would have left it. With the store id there too, the restore need not look the store up.
        wait(f.rootServices.tokens.saveTokens(access, refresh));
        wait(f.rootServices.tokens.saveStoreId(u"store-1234"_s));

        // The sign-in is the first entry of the list. Running that one alone shows that it depends
        // on none of the others.
        wait(f.container->startupRestores().front().run());

        QVERIFY(f.auth().isAuthenticated() && !f.auth().isNewUser());
        // The property and the accessor have to give the same notifier, or the restored sign-in
        // would be invisible to whoever reads the property.
        QCOMPARE(f.container->property("authProvider").value<AuthNotifier *>(), &f.auth());
    }

    // The settings' restore builds the settings notifier, which loads them
    // itself: the server's switches are asked for once, not once more by
    // the restore.
    void startupAsksTheNotificationSwitchesOnce()
    {
        ContainerFixture f;
        const auto [access, refresh] = f.server.demo().issueTokens(u"user-1234"_s);
        wait(f.rootServices.tokens.saveTokens(access, refresh));
        wait(f.rootServices.tokens.saveStoreId(u"store-1234"_s));

        // Runs the restores one after the other in the list's order, the sign-in first, so the
        // later ones find the tokens and a signed-in user.
        for (const StartupRestore &restore : f.container->startupRestores())
            wait(restore.run());
        // The notifier's own load is not awaited by the test, so its request is polled for. This
        // alone would also pass with two requests; the exact count follows after the round trip.
        QTRY_VERIFY(f.requests("GET", u"/notification-settings"_s) > 0);
        // A round trip of the same client: a second ask would be there by now.
        wait(f.api().get(u"/stores/me"_s));
        QCOMPARE(f.requests("GET", u"/notification-settings"_s), 1);
    }
};

QTEST_GUILESS_MAIN(TestAuthWiring)
#include "tst_auth_wiring.moc"
