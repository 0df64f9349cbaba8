#include "container_fixture.h"
#include "fake_audio_player.h"
#include "memory_key_store.h"
#include "idle_wait.h"
#include "task_wait.h"

#include "pages/tv/tv_account_controller.h"
#include "providers/auth_notifier.h"
#include "providers/playback_notifier.h"
#include "services/auth/token_manager.h"
#include "overlay/overlay_controller.h"

#include <QCoroSignal>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A player whose stop completes only when the test lets it: the engine's
// release then waits as long as the test likes.
class HeldStopPlayer : public FakeAudioPlayer {
    Q_OBJECT
public:
    bool holding = true;

    QCoro::Task<> stop() override
    {
        co_await FakeAudioPlayer::stop();
        if (holding)
            co_await qCoro(this, &HeldStopPlayer::released);
    }

    void release()
    {
        holding = false;
        Q_EMIT released();
    }

Q_SIGNALS:
    void released();
};

// The whole container signed in as store 1234, over the held player, with
// the account screen's controller on the container's token store.
struct AccountRig : ServerContainer {
    HeldStopPlayer *player = platform.registry.add<AudioPlayer>(std::make_unique<HeldStopPlayer>(), "HeldStopPlayer");
    std::unique_ptr<TvAccountController> controller;

    AccountRig()
    {
        const auto [access, refresh] = server.demo().issueTokens(u"user-1234"_s);
        wait(tokens().saveTokens(access, refresh));
        wait(tokens().saveStoreId(u"store-1234"_s));
        server.enqueue("GET", DevServer::api(u"/playlist"_s), DevAnswer::data(QJsonObject{{u"songs"_s, QJsonArray()}}));
        wait(auth().checkAuthStatus());
    }

    TvAccountController &attach()
    {
        controller = std::make_unique<TvAccountController>(tokens(), container->playbackProvider(),
                                                           auth(), overlay());
        return *controller;
    }

    bool settle(const std::function<bool()> &condition, int timeoutMs = 5000)
    {
        return QTest::qWaitFor(condition, timeoutMs);
    }

    qsizetype logoutRequests() const { return server.requestsTo("POST", DevServer::api(u"/auth/logout"_s)).size(); }
};

// A token store of its own holding that user, or none.
struct StoredUser {
    MemoryKeyStore keys;
    TokenManager tokens{keys};

    explicit StoredUser(std::optional<User> user)
    {
        if (user)
            wait(tokens.saveUserInfo(*user));
    }
};

} // namespace

class TestTvAccount : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void providerLabel_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("label");
        QTest::newRow("google") << "google" << "Google 로그인";
        QTest::newRow("kakao") << "kakao" << "카카오 로그인";
        QTest::newRow("apple") << "apple" << "Apple 로그인";
        QTest::newRow("other, unchanged") << "naver" << "naver";
        QTest::newRow("case kept") << "Google" << "Google";
        QTest::newRow("empty") << "" << "";
    }

    // The card shows the stored user's nickname, e-mail and provider label.
    void providerLabel()
    {
        QFETCH(QString, provider);
        QFETCH(QString, label);
        QCOMPARE(TvAccountController::providerLabelOf(provider), label);

        AccountRig rig;
        StoredUser stored(User{.userId = u"u1"_s, .email = u"cafe@x.kr"_s, .nickname = u"카페"_s,
                               .profileImage = {}, .provider = provider});
        TvAccountController controller(stored.tokens, rig.container->playbackProvider(), rig.auth(), rig.overlay());
        QVERIFY(rig.settle([&] { return controller.hasUser(); }));
        QCOMPARE(controller.nickname(), u"카페"_s);
        QCOMPARE(controller.email(), u"cafe@x.kr"_s);
        QCOMPARE(controller.providerLabel(), label);
    }

    // Without a stored user the card waits for good; the logout still works.
    void noStoredUserStillLogsOut()
    {
        AccountRig rig;
        rig.player->holding = false;
        StoredUser stored(std::nullopt);
        TvAccountController controller(stored.tokens, rig.container->playbackProvider(), rig.auth(), rig.overlay());
        // A read of the test's own through the same store comes after the
        // screen's.
        QVERIFY(!wait(stored.tokens.getUserInfo()));
        VirtualClock::drain();
        QVERIFY(!controller.hasUser());

        controller.openLogoutDialog();
        QCOMPARE(rig.overlay().topRequest()->title(), u"로그아웃"_s);
        QCOMPARE(rig.overlay().topRequest()->message(), u"로그아웃 하시겠습니까?"_s);
        rig.overlay().topRequest()->trigger(1);
        QVERIFY(rig.settle([&] { return !rig.auth().isAuthenticated(); }));
        QVERIFY(!controller.hasUser());
    }

    // "로그아웃": the dialog closes, the player's release is awaited, and only
    // then is the account signed out.
    void logoutWaitsForTheRelease()
    {
        AccountRig rig;
        TvAccountController &controller = rig.attach();
        controller.openLogoutDialog();
        QVERIFY(controller.logoutDialogShown());
        rig.player->calls.clear();

        rig.overlay().topRequest()->trigger(1);
        QCOMPARE(rig.overlay().openCount(), 0);
        QCOMPARE(rig.player->calls, QStringList{u"stop"_s});
        idle(rig);
        QVERIFY(rig.auth().isAuthenticated());
        QCOMPARE(rig.logoutRequests(), 0);

        rig.player->release();
        QVERIFY(rig.settle([&] { return !rig.auth().isAuthenticated(); }));
        QCOMPARE(rig.logoutRequests(), 1);
    }

    // A screen gone while the release runs signs nobody out.
    void screenGoneDuringTheReleaseSignsNobodyOut()
    {
        AccountRig rig;
        rig.attach().openLogoutDialog();
        rig.overlay().topRequest()->trigger(1);
        rig.controller.reset();
        rig.player->release();
        idle(rig);
        QVERIFY(rig.auth().isAuthenticated());
        QCOMPARE(rig.logoutRequests(), 0);
    }

    // The back key in the dialog runs "취소": nothing stops, nobody signs out.
    void backCancelsTheLogout_data()
    {
        QTest::addColumn<bool>("back");
        QTest::newRow("back key") << true;
        QTest::newRow("취소") << false;
    }

    void backCancelsTheLogout()
    {
        QFETCH(bool, back);
        AccountRig rig;
        TvAccountController &controller = rig.attach();
        controller.openLogoutDialog();
        rig.player->calls.clear();
        if (back)
            rig.overlay().topRequest()->back();
        else
            rig.overlay().topRequest()->trigger(0);
        QCOMPARE(rig.overlay().openCount(), 0);
        QVERIFY(!controller.logoutDialogShown());
        idle(rig);
        QCOMPARE(rig.player->calls, QStringList());
        QVERIFY(rig.auth().isAuthenticated());
    }
};

QTEST_MAIN(TestTvAccount)
#include "tst_tv_account.moc"
