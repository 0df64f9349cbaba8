#include "playback_alert_checks.h"
#include "root_view_fixture.h"
#include "task_wait.h"

#include "dev_server.h"
#include "config/app_router.h"
#include "pages/inquiry/inquiry_controller.h"
#include "pages/menu/menu_controller.h"
#include "pages/notices/notices_controller.h"
#include "pages/user_info/user_info_controller.h"
#include "providers/auth_notifier.h"
#include "providers/onboarding_notifier.h"
#include "providers/playback_notifier.h"
#include "providers/support_notifier.h"
#include "services/api/api_client.h"
#include "services/music/music_service.h"
#include "utils/async.h"
#include "utils/log.h"
#include "overlay/overlay_controller.h"
#include "overlay/overlay_request.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A returning user with a store (past the welcome slides), signed in by the
// start-up restore before the view shows.
void signInBeforeTheView(RootViewFixture &f, DevServer &server)
{
    TokenManager &tokens = f.rootServices.tokens;
    const auto [access, refresh] = server.demo().issueTokens(u"user-1234"_s);
    wait(tokens.saveTokens(access, refresh));
    wait(tokens.saveUserInfo(User{.userId = u"user-1234"_s, .email = u"cafe@lumomusic.example"_s,
                                  .nickname = u"루모 카페"_s, .profileImage = std::nullopt,
                                  .provider = u"kakao"_s}));
    wait(tokens.saveStoreId(u"store-1234"_s));
    wait(f.container.onboardingProvider().markWelcomeSeen());
    wait(f.container.authProvider().checkAuthStatus());
}

// The frames on the overlay's dialog layer that are on screen: one per
// dialog or sheet drawn.
qsizetype shownOverlays(RootViewFixture &f)
{
    return allShown(f.window.contentItem(), u"overlayScrim"_s).size();
}

// The logic of a page on screen: its own controller.
template <typename Controller>
Controller *controllerOf(RootViewFixture &f, const QString &pageName)
{
    QQuickItem *page = f.find(pageName);
    return page ? page->findChild<Controller *>() : nullptr;
}

} // namespace

class TestSessionEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    // The whole path of an ended session: the app plays, signed in; a
    // request is refused, and so is the renewal; the user lands on the login
    // screen and reads why.
    void refusedRenewalWhilePlayingEndsOnTheLoginScreensDialog()
    {
        DevServer server;
        QVERIFY(server.start());
        RootViewFixture f(server.baseUrl(), server.rootUrl());

        signInBeforeTheView(f, server);
        TokenManager &tokens = f.rootServices.tokens;
        AuthNotifier &auth = f.container.authProvider();
        QVERIFY(auth.isAuthenticated());
        QVERIFY2(f.showRootView(), qPrintable(f.warnings.join(u'\n')));
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QTRY_VERIFY(f.find(u"mainLayout"_s));
        QVERIFY(!f.find(u"loginPage"_s));

        PlaybackNotifier &playback = f.container.playbackProvider();
        const PlaylistResponse queue = wait(f.container.musicServiceProvider().getPlaylist());
        wait(playback.replacePlaylistAndPlay(queue.songs));
        QTRY_VERIFY(playback.isPlaying());
        QCOMPARE(f.container.overlayProvider().openCount(), 0);

        // The access token has run out and the server no longer knows the
        // refresh token: the next protected request (the next song's) ends
        // the session.
        wait(tokens.saveTokens(u"expired-access"_s, u"unknown-refresh"_s));
        server.clearRequests();
        fireAndLog(lcPlayback, playback.nextSong(), u"다음 곡 실패 (무시): "_s);

        QTRY_VERIFY(!auth.isAuthenticated());
        QCOMPARE(server.requestsTo("POST", DevServer::api(u"/auth/refresh"_s)).size(), 1);
        QTRY_VERIFY(f.find(u"loginPage"_s));
        OverlayController &overlay = f.container.overlayProvider();
        QTRY_COMPARE(overlay.openCount(), 1);
        QCOMPARE(overlay.topRequest()->title(), u"세션 종료"_s);
        QCOMPARE(overlay.topRequest()->message(), u"세션이 만료되었습니다. 다시 로그인해주세요."_s);
        // On screen, above the login page.
        QTRY_VERIFY(f.find(u"tv_dialog_확인"_s) && f.find(u"tv_dialog_확인"_s)->isVisible());
        QTRY_VERIFY(!playback.isPlaying());

        // "확인" closes it, and the page stays as it is.
        overlay.topRequest()->trigger(0);
        QCOMPARE(overlay.openCount(), 0);
        QTRY_VERIFY(!f.find(u"tv_dialog_확인"_s));
        QVERIFY(f.find(u"loginPage"_s));
    }

    // The app starts again with a kept sign-in that the server no longer
    // knows: the home screen shows, its loads are refused and so is the
    // renewal. From the session's end on, nothing protected is sent: the
    // home's follow-up loads, the engine and every notifier wait for the
    // next sign-in as a signed-out start does.
    void refusedKeptSignInSendsNothingProtectedAfterward()
    {
        DevServer server;
        QVERIFY(server.start());
        const QString roundTrip = u"/test/round-trip"_s;
        server.route("GET", DevServer::api(roundTrip), [](const DevRequest &) { return DevAnswer::data(QJsonObject()); });
        RootViewFixture f(server.baseUrl(), server.rootUrl());
        TokenManager &tokens = f.rootServices.tokens;
        wait(tokens.saveTokens(u"forgotten-access"_s, u"forgotten-refresh"_s));
        wait(tokens.saveUserInfo(User{.userId = u"user-1234"_s, .email = u"cafe@lumomusic.example"_s,
                                      .nickname = u"루모 카페"_s, .profileImage = std::nullopt,
                                      .provider = u"kakao"_s}));
        wait(tokens.saveStoreId(u"store-1234"_s));
        wait(f.container.onboardingProvider().markWelcomeSeen());
        AuthNotifier &auth = f.container.authProvider();
        bool ended = false;
        QStringList sentAfterTheEnd;
        QObject::connect(&auth, &AuthNotifier::stateChanged, &auth, [&](const AuthState &, const AuthState &current) {
            ended |= current.sessionExpiredMessage.has_value();
        });
        QObject::connect(&server, &DevServer::requestReceived, &auth, [&](const DevRequest &request) {
            if (ended && !request.path.startsWith(DevServer::api(u"/auth/"_s))
                && request.path != DevServer::api(roundTrip))
                sentAfterTheEnd << QString::fromLatin1(request.method) + u' ' + request.path
                        + (request.hasHeader("Authorization") ? u" (bearer)"_s : QString());
        });
        wait(auth.checkAuthStatus());
        QVERIFY(auth.isAuthenticated());

        QVERIFY2(f.showRootView(), qPrintable(f.warnings.join(u'\n')));
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QTRY_VERIFY(ended);
        QTRY_VERIFY(f.find(u"loginPage"_s));
        QTRY_COMPARE(openTitles(f.container.overlayProvider()), QStringList{u"세션 종료"_s});
        // Round trips of the same client: what the session's end set off has
        // reached the server by then.
        for (int trip = 0; trip < 2; ++trip) {
            wait(f.container.apiClientProvider().get(roundTrip));
            QCoreApplication::sendPostedEvents();
        }

        QVERIFY2(sentAfterTheEnd.isEmpty(), qPrintable(sentAfterTheEnd.join(u", "_s)));
        QVERIFY(!auth.isAuthenticated());
    }

    // What the account's screens had open (a notice, an inquiry with its
    // reply, the logout or deletion question) goes with the session: the
    // login screen shows with the session-end dialog alone above it.
    void sessionEndLeavesOnlyTheLoginScreensDialog_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("notice sheet") << u"/notices"_s;
        QTest::newRow("inquiry sheet") << u"/inquiry"_s;
        QTest::newRow("logout question") << u"/menu"_s;
        QTest::newRow("deletion question") << u"/user-info"_s;
    }

    void sessionEndLeavesOnlyTheLoginScreensDialog()
    {
        QFETCH(QString, route);
        DevServer server;
        QVERIFY(server.start());
        RootViewFixture f(server.baseUrl(), server.rootUrl());
        signInBeforeTheView(f, server);
        QVERIFY(f.container.authProvider().isAuthenticated());
        QVERIFY2(f.showRootView(), qPrintable(f.warnings.join(u'\n')));
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QTRY_VERIFY(f.find(u"mainLayout"_s));

        AppRouter &router = f.container.routerProvider();
        SupportNotifier &support = f.container.supportProvider();
        OverlayController &overlay = f.container.overlayProvider();
        if (route == u"/menu"_s)
            router.go(route);
        else
            router.push(route);
        if (route == u"/notices"_s) {
            QTRY_VERIFY(controllerOf<NoticesController>(f, u"noticesPage"_s) && !support.state().notices.isEmpty());
            controllerOf<NoticesController>(f, u"noticesPage"_s)->open(support.state().notices.first().noticeId);
        } else if (route == u"/inquiry"_s) {
            wait(support.fetchInquiries());
            QTRY_VERIFY(controllerOf<InquiryController>(f, u"inquiryPage"_s));
            controllerOf<InquiryController>(f, u"inquiryPage"_s)->open(support.state().inquiries.first().inquiryId);
        } else if (route == u"/menu"_s) {
            QTRY_VERIFY(controllerOf<MenuController>(f, u"menuPage"_s));
            controllerOf<MenuController>(f, u"menuPage"_s)->logout();
        } else {
            QTRY_VERIFY(controllerOf<UserInfoController>(f, u"userInfoPage"_s));
            controllerOf<UserInfoController>(f, u"userInfoPage"_s)->deleteAccount();
        }
        QTRY_COMPARE(overlay.openCount(), 1);
        QTRY_COMPARE(shownOverlays(f), 1);

        // The renewal is refused: the session ends.
        wait(f.rootServices.tokens.saveTokens(u"expired-access"_s, u"unknown-refresh"_s));
        QVERIFY_THROWS_EXCEPTION(ApiException, wait(f.container.apiClientProvider().get(u"/stores/me"_s)));
        QVERIFY(!f.container.authProvider().isAuthenticated());

        QTRY_VERIFY(f.find(u"loginPage"_s));
        QTRY_COMPARE(openTitles(overlay), QStringList{u"세션 종료"_s});
        QTRY_COMPARE(shownOverlays(f), 1);
        for (const QString &name : {u"noticeSheet"_s, u"inquirySheet"_s})
            QVERIFY2(allShown(f.window.contentItem(), name).isEmpty(), qPrintable(name));
    }
};

QTEST_MAIN(TestSessionEnd)
#include "tst_session_end.moc"
