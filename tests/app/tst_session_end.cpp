#include "root_view_fixture.h"
#include "task_wait.h"

#include "dev_server.h"
#include "providers/auth_notifier.h"
#include "providers/onboarding_notifier.h"
#include "providers/playback_notifier.h"
#include "services/music/music_service.h"
#include "utils/async.h"
#include "utils/log.h"
#include "widgets/overlay/overlay_controller.h"
#include "widgets/overlay/overlay_request.h"

#include <QTest>

using namespace Qt::StringLiterals;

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

        // A returning user with a store (past the welcome slides), signed in
        // by the start-up restore before the view shows.
        TokenManager &tokens = TokenManager::instance();
        const auto [access, refresh] = server.demo().issueTokens(u"user-1234"_s);
        wait(tokens.saveTokens(access, refresh));
        wait(tokens.saveUserInfo(User{.userId = u"user-1234"_s, .email = u"cafe@lumomusic.example"_s,
                                      .nickname = u"루모 카페"_s, .profileImage = std::nullopt,
                                      .provider = u"kakao"_s}));
        wait(tokens.saveStoreId(u"store-1234"_s));
        wait(f.container.onboardingProvider().markWelcomeSeen());
        AuthNotifier &auth = f.container.authProvider();
        wait(auth.checkAuthStatus());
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
};

QTEST_MAIN(TestSessionEnd)
#include "tst_session_end.moc"
